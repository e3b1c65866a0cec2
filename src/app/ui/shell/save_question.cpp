/*
 * Decides whether a command may go on, calling save only after a Yes; an order without parts is
 * never asked about.
 */
#include "app/ui/shell/save_question.h"

#include "pvn/order.h"
#include "wx/message_sink.h"

namespace qz::Tavrin {

bool confirmSaveCurrentOrder(const pvn::Order& order, const std::function<bool()>& save) {
    if (order.parts.empty()) return true;
    if (!wx::askYesNo(L"Сохранить текущий заказ?", true, L"Подтверждение")) return true;
    return save();
}

}  // namespace qz::Tavrin
