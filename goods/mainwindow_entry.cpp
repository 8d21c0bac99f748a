// What the 采购进货 and 销售出货 tab sheets of the main window build the same way: the
// context their entry panels work in, the column popup both lists share, the product
// boxes' select-first cascade and type-ahead, and event hooks.

#include "core/frmckgl.h"
#include "core/mainwindow.h"
#include "goods/entrycombo.h"
#include "goods/entrypanel.h"
#include "platform/grid/dbgrideh.h"

#include <QAction>
#include <QMenu>
#include <QSignalBlocker>

namespace {

// Calls a function when an event of one type reaches an object. Show events count only
// when the program shows the widget (a tab sheet made current, the window shown), not
// when the desktop restores a minimised window.
class EventHook : public QObject {
 public:
  EventHook(QObject* target, QEvent::Type type, std::function<void()> handler)
      : QObject(target), type_(type), handler_(std::move(handler)) {
    target->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_ && !(type_ == QEvent::Show && event->spontaneous())) handler_();
    return false;
  }

 private:
  QEvent::Type type_;
  std::function<void()> handler_;
};

}  // namespace

void TFrm_shopmanage::onEvent(QObject* target, QEvent::Type type, std::function<void()> handler) {
  new EventHook(target, type, std::move(handler));
}

entry::EntryContext TFrm_shopmanage::entryContext(std::function<recordlists::RecordList*()> list) {
  return entry::EntryContext{conn_,
                             FIniFile,
                             rights(),
                             FUserName,
                             this,
                             [this] { return FrmWLDW; },
                             [this] {
                               if (!Frmckgl) Frmckgl = new TFrmckgl(conn_, this);
                               return Frmckgl;
                             },
                             std::move(list)};
}

void TFrm_shopmanage::buildEntryShared() {
  // 保存列宽 and 恢复初始列宽 act on the list of the entry sheet last shown.
  SPSAVECOLUMN = new QMenu(this);
  SPSAVECOLUMN->setObjectName(QStringLiteral("SPSAVECOLUMN"));
  QAction* save = SPSAVECOLUMN->addAction(QStringLiteral("保存列宽"));
  save->setObjectName(QStringLiteral("MenuItem26"));
  connect(save, &QAction::triggered, this,
          [this] { recordlists::saveActiveColumns(*purchaseList_, *salesList_); });
  QAction* restore = SPSAVECOLUMN->addAction(QStringLiteral("恢复初始列宽"));
  restore->setObjectName(QStringLiteral("INITCOLUMN"));
  connect(restore, &QAction::triggered, this,
          [this] { recordlists::restoreActiveColumns(*purchaseList_, *salesList_); });
  addClearColumnsHook([this] {
    if (DBGridEh1) DBGridEh1->clearColumns();
    if (DBGridEh2) DBGridEh2->clearColumns();
  });
}

void TFrm_shopmanage::fillProductBox(EntryCombo* box, const QStringList& items) {
  const QSignalBlocker block(box);
  box->clear();
  box->addItems(items);
  box->setCurrentIndex(-1);
}

void TFrm_shopmanage::pickFirst(EntryCombo* box, void (TFrm_shopmanage::*click)()) {
  if (box->count() == 0) return;
  box->setCurrentIndex(0);
  if (box->currentText() != box->itemText(0)) box->setEditText(box->itemText(0));
  if (click) (this->*click)();
}

void TFrm_shopmanage::productTypeAhead(EntryCombo* box, const QStringList& matches, EntryCombo* next,
                                       const std::function<QStringList()>& nextItems) {
  if (!box->showMatches(matches)) return;
  // An exact match: the next box gets its list with the first entry chosen.
  fillProductBox(next, nextItems());
  pickFirst(next, nullptr);
}
