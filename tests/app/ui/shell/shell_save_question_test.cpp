/*
 * Runs confirmSaveCurrentOrder over a table of orders, answers and save results, and checks
 * whether the question was put, whether the save callback ran and what was returned.
 */
#include "app/ui/shell/save_question.h"

#include <gtest/gtest.h>

#include "pvn/order.h"
#include "support/recording_message_sink.h"

namespace qz::Tavrin {
namespace {

struct QuestionCase {
    const char* name;
    bool hasParts;
    bool answer;     // Yes
    bool saveWorks;
    bool asked;
    // True once the callback has been called, even if it then reports failure: "yes and the save
    // fails" expects saved true but goesOn false.
    bool saved;
    bool goesOn;
};

TEST(SaveQuestionTest, AsksOnlyForAnOrderWithParts) {
    const QuestionCase cases[] = {
        {"no parts", false, true, true, false, false, true},
        {"yes and saved", true, true, true, true, true, true},
        {"yes and the save fails", true, true, false, true, true, false},
        {"no", true, false, true, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wx::testing::RecordingMessageSink sink;
        // Queued for the order without parts too, where the expected message count of 0 shows that
        // no question used it.
        sink.answers.push_back(c.answer);
        pvn::Order order;
        order.items.emplace_back();  // lines alone do not count
        if (c.hasParts) order.parts.emplace_back();
        bool saved = false;
        const bool goesOn = confirmSaveCurrentOrder(order, [&] {
            saved = true;
            return c.saveWorks;
        });
        EXPECT_EQ(goesOn, c.goesOn);
        EXPECT_EQ(saved, c.saved);
        // Must stop the test on a wrong count, since messages[0] is read below.
        ASSERT_EQ(sink.messages.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_TRUE(sink.messages[0].question);
            EXPECT_EQ(sink.messages[0].title, L"Подтверждение");
            EXPECT_EQ(sink.messages[0].text, L"Сохранить текущий заказ?");
        }
    }
}

}  // namespace
}  // namespace qz::Tavrin
