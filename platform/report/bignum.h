#pragma once
// An amount of money written in Chinese capital numerals (人民币大写), as on cheques
// and invoices: 1004.5 gives "壹仟零肆元伍角整", 100.01 "壹佰元零壹分", 0 "零元整".

#include <QString>

namespace report {

// amount10k is the amount times 10000 (four decimals); it is rounded to the cent, halves
// to even. A negative amount starts with "负".
QString currToBigNum(qint64 amount10k);

}  // namespace report
