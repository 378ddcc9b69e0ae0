#include "pane/CHistEdit.h"

#include <gtest/gtest.h>

using namespace vexo;

TEST(CHistEditTest, UpAndDownWalkTheListAndOkKeepsTheText)
{
    HistoryStore store;
    for (const char *text : {"oldest", "middle", "newest"})
        store.addText(HistoryList::Command, QString::fromLatin1(text));
    CHistEdit edit(store, HistoryList::Command);

    struct Step {
        char key; // 'u' Up, 'd' Down, 't' typing
        std::optional<QString> shown;
    };
    const Step steps[] = {
        {'d', QString()}, // down from the typed text empties the box
        {'u', u"newest"_qs}, {'u', u"middle"_qs}, {'u', u"oldest"_qs},
        {'u', std::nullopt}, // nothing older: the box stays
        {'d', u"middle"_qs}, {'d', u"newest"_qs},
        {'d', QString()},  // past the newest: empty
        {'u', u"newest"_qs}, {'u', u"middle"_qs},
        {'t', std::nullopt}, // typing starts over from the typed text
        {'u', u"newest"_qs},
    };
    int i = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(i++);
        if (step.key == 't') {
            edit.textEdited();
            continue;
        }
        EXPECT_EQ(step.key == 'u' ? edit.older() : edit.newer(), step.shown);
    }

    edit.commit(u"middle"_qs);
    edit.commit(QString());
    EXPECT_EQ(store.texts(HistoryList::Command), (QStringList{u"middle"_qs, u"newest"_qs, u"oldest"_qs}));
    CHistEdit work(store, HistoryList::Work);
    work.commit(u"/srv/"_qs);
    EXPECT_EQ(store.workAt(0), u"/srv/");
    EXPECT_EQ(work.older(), u"/srv/"_qs);

    // The diamond keys need both the option and Ctrl.
    EXPECT_EQ(CHistEdit::diamondKey(Qt::Key_E, true, CHistEdit::kDiamondKeys), CHistEdit::Key::Older);
    EXPECT_EQ(CHistEdit::diamondKey(Qt::Key_X, true, CHistEdit::kDiamondKeys), CHistEdit::Key::Newer);
    EXPECT_EQ(CHistEdit::diamondKey(Qt::Key_A, true, CHistEdit::kDiamondKeys), CHistEdit::Key::WordLeft);
    EXPECT_EQ(CHistEdit::diamondKey(Qt::Key_D, true, CHistEdit::kDiamondKeys), CHistEdit::Key::CharacterRight);
    EXPECT_EQ(CHistEdit::diamondKey(Qt::Key_E, false, CHistEdit::kDiamondKeys), CHistEdit::Key::None);
    EXPECT_EQ(CHistEdit::diamondKey(Qt::Key_E, true, 0), CHistEdit::Key::None);
}
