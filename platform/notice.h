#pragma once
// What code below the windows has to tell the user (the start-up's word on the database
// file, say) without knowing windows. The window layer installs the sink that shows it
// (widgets/messages.cpp: the 提示 box); without a sink the text goes to the log.

#include <QString>
#include <functional>

namespace notice {

using Sink = std::function<void(const QString& text)>;

void setSink(Sink sink);
void tell(const QString& text);

}  // namespace notice
