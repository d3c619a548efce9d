// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "forms/screen_reader.hpp"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QTest>

#include <memory>

namespace {

// What reached the handler below the program's own, as the platform's bridge would get it.
struct Passed
{
    QAccessible::Event type;
    // Compared as an address only, while the test's line edits are still alive; the next test
    // clears the list before it sends anything.
    QObject *object;
};
QList<Passed> passed;
void recordPassed(QAccessibleEvent *event)
{
    passed.append({event->type(), event->object()});
}

// The program's handler, called as Qt calls it. Offscreen, Qt itself calls no handler (no
// screen reader is active), so the events are made here as the line edits would send them.
QAccessible::UpdateHandler programHandler = nullptr;

enum class Kind { TextUpdated, CaretMoved, SelectionChanged, TextInserted, Focus, Description };

// The text events have classes of their own, which set the type themselves; Focus and
// DescriptionChanged need only the base class. The caller owns the event, so it must live until
// the handler has returned.
std::unique_ptr<QAccessibleEvent> eventOf(Kind kind, QObject *object)
{
    switch (kind) {
    case Kind::TextUpdated:
        return std::make_unique<QAccessibleTextUpdateEvent>(object, 0, QString(), u"281.33"_qs);
    case Kind::CaretMoved:
        return std::make_unique<QAccessibleTextCursorEvent>(object, 0);
    case Kind::SelectionChanged:
        return std::make_unique<QAccessibleTextSelectionEvent>(object, 0, 0);
    case Kind::TextInserted:
        return std::make_unique<QAccessibleTextInsertEvent>(object, 0, u"281.33"_qs);
    case Kind::Focus:
        return std::make_unique<QAccessibleEvent>(object, QAccessible::Focus);
    case Kind::Description:
        return std::make_unique<QAccessibleEvent>(object, QAccessible::DescriptionChanged);
    }
    return nullptr;
}

} // namespace

// Qt Test runs initTestCase() first, and the other tests depend on the programHandler it stores.
// They also share the list of passed events, so each empties it before sending.
class ScreenReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void text_changes_of_the_quiet_box_alone_are_held_back_data();
    void text_changes_of_the_quiet_box_alone_are_held_back();
    void an_inner_quiet_box_gives_way_to_the_outer_one_again();
};

void ScreenReaderTest::initTestCase()
{
    // This has to come before the program's handler goes in: the tests count on that one handing
    // its events down to the handler it found in place.
    QAccessible::installUpdateHandler(recordPassed);
    kovforms::installTextBoxAccessibility();
    // Installing a handler returns the one it replaces, so null is put in for a moment to learn
    // the program's handler, which then goes back.
    programHandler = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(programHandler);
    QVERIFY(programHandler);
    QVERIFY(programHandler != recordPassed);
    kovforms::installTextBoxAccessibility(); // a second call installs nothing more
    // Getting programHandler back shows that it was still on top after the second call.
    QVERIFY(QAccessible::installUpdateHandler(programHandler) == programHandler);
}

// An event is held back only if all three hold: it is a text change, it concerns the quiet box,
// and the quiet still lasts. The first four rows meet all three; each later row breaks one of
// them.
void ScreenReaderTest::text_changes_of_the_quiet_box_alone_are_held_back_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("onQuietBox");
    QTest::addColumn<bool>("whileQuiet");
    QTest::addColumn<bool>("passes");

    QTest::newRow("its new text, while quiet") << Kind::TextUpdated << true << true << false;
    QTest::newRow("its caret, while quiet") << Kind::CaretMoved << true << true << false;
    QTest::newRow("its selection, while quiet") << Kind::SelectionChanged << true << true << false;
    QTest::newRow("text inserted, while quiet") << Kind::TextInserted << true << true << false;
    QTest::newRow("its focus, while quiet") << Kind::Focus << true << true << true;
    QTest::newRow("its description, while quiet") << Kind::Description << true << true << true;
    QTest::newRow("another box's text, while quiet") << Kind::TextUpdated << false << true << true;
    QTest::newRow("another box's caret, while quiet") << Kind::CaretMoved << false << true << true;
    QTest::newRow("its text, once quiet no more") << Kind::TextUpdated << true << false << true;
    QTest::newRow("its caret, once quiet no more") << Kind::CaretMoved << true << false << true;
}

void ScreenReaderTest::text_changes_of_the_quiet_box_alone_are_held_back()
{
    QFETCH(Kind, kind);
    QFETCH(bool, onQuietBox);
    QFETCH(bool, whileQuiet);
    QFETCH(bool, passes);

    QLineEdit result;
    QLineEdit other;
    QObject *target = onQuietBox ? &result : &other;
    passed.clear();
    {
        // Made in every row, even when the event is sent later: those rows then show that leaving
        // the scope ends the quiet.
        const kovforms::QuietTextChanges quiet(&result);
        if (whileQuiet)
            programHandler(eventOf(kind, target).get());
    }
    if (!whileQuiet)
        programHandler(eventOf(kind, target).get());

    // The exact count also catches an event handed on twice.
    QCOMPARE(passed.size(), passes ? 1 : 0);
    if (passes) {
        QCOMPARE(passed.first().object, target);
        // A second event is made just to read its type, since the one sent is already destroyed.
        QCOMPARE(passed.first().type, eventOf(kind, target)->type());
    }
}

void ScreenReaderTest::an_inner_quiet_box_gives_way_to_the_outer_one_again()
{
    QLineEdit outer;
    QLineEdit inner;
    passed.clear();
    {
        const kovforms::QuietTextChanges quietOuter(&outer);
        {
            const kovforms::QuietTextChanges quietInner(&inner);
            programHandler(eventOf(Kind::TextUpdated, &inner).get());
        }
        // Only quietInner has ended here, so of the three events sent the first and the third are
        // held back and this one passes. Were the quiet to end altogether, the third would pass
        // too and the count would be 2.
        programHandler(eventOf(Kind::TextUpdated, &inner).get());
        programHandler(eventOf(Kind::TextUpdated, &outer).get());
    }
    QCOMPARE(passed.size(), 1); // the inner box's text, once its own quiet ended
    // The count alone is not enough: if the inner box stayed quiet in place of the outer one, one
    // event would still pass, but the outer box's.
    QCOMPARE(passed.first().object, &inner);
}

QTEST_MAIN(ScreenReaderTest)
#include "screen_reader_test.moc"
