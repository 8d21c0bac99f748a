#include "platform/print/gridprinter.h"

namespace print {

namespace {
std::function<void(PrintDBGridEh&)>& previewHook() {
  static std::function<void(PrintDBGridEh&)> hook;
  return hook;
}
}  // namespace

PrintDBGridEh::PrintDBGridEh() = default;

void PrintDBGridEh::setPreviewHook(std::function<void(PrintDBGridEh&)> hook) { previewHook() = std::move(hook); }

void PrintDBGridEh::Preview() {
  if (!DBGridEh) return;
  if (previewHook()) previewHook()(*this);
}

void PrintDBGridEh::Print(QPrinter&) {}

QStringList PrintDBGridEh::pageTexts(QPrinter&) { return {}; }

}  // namespace print
