#pragma once
// The order lists sort texts in when the user sorts them: as Chinese users expect, hanzi
// by their pinyin (the Chinese collation, through QCollator), hanzi before letters,
// letters without regard to case. Texts equal but for letter case rank equal. Texts
// the engine sorts (ORDER BY) keep the stored collation.

#include <cstdint>
#include <string_view>
#include <vector>

namespace db {

// The rank of each text, from 0: equal texts (as above) share a rank, and a text that
// sorts after another has a higher one.
std::vector<uint32_t> textRanks(const std::vector<std::string_view>& texts);

}  // namespace db
