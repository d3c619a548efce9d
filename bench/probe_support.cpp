// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "probe_support.hpp"

#include "app/startup.hpp"
#include "entry/commit.hpp"
#include "entry/fields.hpp"
#include "forms/controls.hpp"
#include "forms/layout.hpp"
#include "forms/pictures.hpp"
#include "forms/start_screen.hpp"
#include "model/compression.hpp"
#include "model/result.hpp"

#include <QColor>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFont>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QSizeF>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>

namespace kovbench {

// Reads the monotonic clock, which setting the time of day does not move. It starts at no fixed
// date, so only the difference between two readings has a meaning.
std::int64_t nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // The seconds are widened before the multiplication, so the product is worked out in 64 bits
    // however narrow time_t is.
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The nearest-rank quantile: one of the samples themselves, never an average of two. With ten
// samples, p = 0.5 gives rank 5, the fifth smallest, and p = 0.95 gives ceil(9.5) = 10, the
// largest. It sorts the caller's vector in place, so the order of measurement is lost.
double quantile(std::vector<double> &samples, double p)
{
    // This has to come first: with no samples the clamp below would have its upper bound under its
    // lower one.
    if (samples.empty())
        return std::nan("");
    std::sort(samples.begin(), samples.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p * double(samples.size())));
    // Ranks count from 1, so p = 0, whose rank is 0, is raised to the smallest sample.
    return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

// Runs the event loop until the condition holds. The condition is tested before the deadline, so
// one met during the last pass still counts as success, and one that already holds succeeds even
// with a timeout of zero. A handler that runs long can overrun the deadline, which is looked at
// only between passes.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Wakes a loop with nothing to do, so the deadline is looked at.
    QTimer ticker;
    ticker.start(50);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// QApplication keeps the reference to argc, so the caller's argc and argv must outlive the
// application.
ProbeApplication::ProbeApplication(int &argc, char **argv) : QApplication(argc, argv) {}

// Each event delivered in the program passes through here, which lets the two hooks bracket a
// receiver's own handling: what runs between them is the time that the paint took.
bool ProbeApplication::notify(QObject *receiver, QEvent *event)
{
    if (beforeEvent)
        beforeEvent(receiver, event);
    const bool handled = QApplication::notify(receiver, event);
    // Qt gives keyboard focus only within the active window, and the waits below depend on a
    // FocusIn. Popups and dialogs have other window types and are left alone.
    if (event->type() == QEvent::Show && receiver->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(receiver);
        if (widget->windowType() == Qt::Window)
            widget->activateWindow(); // deferred by the platform until the window is mapped
    }
    if (afterEvent)
        afterEvent(receiver, event);
    return handled;
}

// Takes both hooks of the application, so one probe can be at work at a time. timedTab replaces
// and then clears afterEvent, so it must not run while a probe is alive.
FrameProbe::FrameProbe(ProbeApplication &application) : app(application)
{
    app.beforeEvent = [this](QObject *receiver, QEvent *event) { before(receiver, event); };
    app.afterEvent = [this](QObject *receiver, QEvent *event) { after(receiver, event); };
}

// The hooks hold this object's address and would be called with it after its end if they stayed.
FrameProbe::~FrameProbe()
{
    app.beforeEvent = nullptr;
    app.afterEvent = nullptr;
}

// Forgets the frame but keeps the conditions and callbacks. A closeFrame still queued from before
// finds requiredSeen false and does nothing, unless a new paint has matched in the meantime. Flags
// held inside the callbacks, as awaitFrameAfterFocus has them, are not cleared either.
void FrameProbe::reset()
{
    firstBegin = -1;
    lastPaintEnd = -1;
    frameEnd = -1;
    requiredSeen = false;
}

// Notes when the first matching paint begins; later ones leave it as it is, even if that frame
// turns out not to be the one waited for. Without belongs nothing matches; ready is called
// untested, so it must be set along with belongs.
void FrameProbe::before(QObject *receiver, QEvent *event)
{
    if (event->type() != QEvent::Paint || done() || firstBegin >= 0 || !receiver->isWidgetType())
        return;
    const auto *widget = static_cast<const QWidget *>(receiver);
    if (belongs && belongs(widget) && ready())
        firstBegin = nowNs();
}

void FrameProbe::after(QObject *receiver, QEvent *event)
{
    // Comes before the tests below, so a paint can itself make ready() true and be counted at its
    // end. Its beginning was then judged too early, and firstBegin may still be -1 when the frame
    // closes.
    if (observe)
        observe(receiver, event);
    if (event->type() != QEvent::Paint || done() || !receiver->isWidgetType())
        return;
    const auto *widget = static_cast<const QWidget *>(receiver);
    if (!belongs || !belongs(widget) || !ready())
        return;
    // A window paints its widgets one after another, so each matching paint moves the end on and
    // the last one stands.
    lastPaintEnd = nowNs();
    if (!required || required(widget))
        requiredSeen = true;
    // The queued call runs once control is back in the event loop, after the paints of the current
    // pass. The flag keeps it to one call however many widgets are painted.
    if (!closing) {
        closing = true;
        QMetaObject::invokeMethod(
            this, [this] { closeFrame(); }, Qt::QueuedConnection);
    }
}

// Ends the frame at the last paint's time rather than the present one, so the wait in the event
// queue is not counted. frameEnd is set before onFrame runs, so the callback's own cost stays out
// as well.
void FrameProbe::closeFrame()
{
    closing = false;
    if (done())
        return;
    if (!requiredSeen)
        return; // not the frame waited for; the next one may be
    frameEnd = lastPaintEnd;
    if (onFrame)
        onFrame();
}

// Paints what is out of date in the window before returning. Posted events go first, since they
// may lay out or mark more of it for repainting, which would otherwise miss this frame.
void repaintNow(QWidget *window)
{
    QCoreApplication::sendPostedEvents();
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window, &request);
}

// Times one Tab from the key press to the end of the repaint it causes, and tells whether the
// picture was painted on the way. Some widget must have the focus beforehand. The work of afterKey
// is inside the timed part.
TabStep timedTab(ProbeApplication &app, QWidget *window, const QWidget *picture,
                 const std::function<void()> &afterKey)
{
    TabStep step;
    app.afterEvent = [&step, picture](QObject *receiver, QEvent *event) {
        if (event->type() == QEvent::Paint && receiver == picture)
            step.picturePainted = true;
    };
    const std::int64_t begin = nowNs();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (afterKey)
        afterKey();
    repaintNow(window);
    step.ms = double(nowNs() - begin) * 1e-6;
    // The hook refers to the local step, so it has to go before the return. What is still pending
    // is then handled untimed and does not spill into the next step.
    app.afterEvent = nullptr;
    QCoreApplication::processEvents();
    return step;
}

namespace {

// The first frame of the window named `window` after `box` took the focus, once `required`
// has been painted, in that frame or before it (any frame after the focus when empty): with
// no window manager to wait for, a window may be painted whole before its focus arrives.
void awaitFrameAfterFocus(FrameProbe &frame, const char *window, const char *box,
                          const char *required)
{
    // Shared by the two callbacks below, which outlive this call. Both flags only ever turn true,
    // so focus and paint may come in either order. The names are kept as bare pointers and must
    // last as long as the probe's callbacks; string literals do.
    auto focused = std::make_shared<bool>(false);
    auto painted = std::make_shared<bool>(*required == '\0');
    frame.belongs = [window](const QWidget *widget) {
        return widget->window()->objectName() == QLatin1String(window);
    };
    frame.ready = [focused, painted] { return *focused && *painted; };
    // Any paint in the window will do here, because ready already demands the particular one.
    frame.required = nullptr;
    frame.observe = [focused, painted, box, required](QObject *receiver, QEvent *event) {
        if (event->type() == QEvent::FocusIn && receiver->objectName() == QLatin1String(box))
            *focused = true;
        if (event->type() == QEvent::Paint && receiver->objectName() == QLatin1String(required))
            *painted = true;
    };
}

// Object names are compared exactly, capitals included. A first box name that no widget carries
// means the focus is never seen and the wait runs to its timeout.
const WindowNames kovNames{"INICIO_KOV", "cONTINUAR", "kov", "peso_txtbox", "Imagen"};
// FairForm repeats the first box's name in its own list of six, and the two must agree.
const WindowNames fairNames{"fair_start", "fair_continue", "fair_form", "fair_box0",
                            "fair_picture"};
const WindowNames bareNames{"bare_start", "bare_continue", "bare_form", "bare_first",
                            "bare_picture"};

// The parent owns the box. The alignment suits numbers; a caller with words to show sets its own
// afterwards.
QLineEdit *makeBox(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *box = new QLineEdit(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setGeometry(geometry);
    return box;
}

// The places are the fair form's twips at fifteen to a pixel: 3360 / 15 = 224 across, 960 / 15 =
// 64 down and 600 / 15 = 40 from box to box. No one else owns the window, so closing it deletes
// it.
QWidget *makeBareSecondWindow()
{
    auto *window = new QWidget;
    window->setObjectName(QLatin1String(bareNames.second));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("floor"));
    // Six boxes where the form has its six, so that each first visit is one here too.
    QLineEdit *first = makeBox(window, bareNames.firstBox, QStringLiteral("40"), {224, 64, 97, 26});
    for (int i = 1; i < 6; ++i)
        makeBox(window, "bare_box", QStringLiteral("1"), {224, 64 + 40 * i, 97, 26});
    // Imagen's place and size in the form (its frame's origin plus its own).
    auto *picture = new QLabel(window);
    picture->setObjectName(QLatin1String(bareNames.picture));
    picture->setGeometry(424, 56, 265, 281);
    // Asked for before the window is shown, the focus arrives once it is active, and that FocusIn
    // is what the probe waits for.
    first->setFocus();
    return window;
}

// Laid out like the fair start window, at fifteen twips to a pixel: its button at 5160, 5760 is at
// 344, 384 here.
QWidget *makeBareStartWindow()
{
    auto *window = new QWidget;
    window->setObjectName(QLatin1String(bareNames.start));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("floor"));
    auto *edit = new QLineEdit(QStringLiteral("FUERZA DE COMPRESION DE DISCO L5/S1"), window);
    edit->setGeometry(120, 48, 505, 37);
    auto *button = new QPushButton(QStringLiteral("CONTINUAR......"), window);
    button->setObjectName(QLatin1String(bareNames.button));
    button->setGeometry(344, 384, 169, 57);
    auto *label = new QLabel(QStringLiteral("ZAVIR"), window);
    label->setGeometry(32, 160, 106, 147);
    // The second window is shown before this one closes; the other way round, the last visible
    // window would close and Qt would by default quit. Deletion on close is deferred, so the
    // button outlives its own signal.
    QObject::connect(button, &QPushButton::clicked, window, [window] {
        makeBareSecondWindow()->showMaximized();
        window->close();
    });
    edit->setFocus();
    return window;
}

// The program's fonts, asked for by the same families and sizes.
QFont fontOf(const char *family, qreal points, bool bold)
{
    QFont font(QString::fromLatin1(family));
    // The sizes have fractions, such as 11.25, which the integer setPointSize would drop.
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QLabel *makeFairLabel(QWidget *parent, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(geometry);
    return label;
}

// The form's menu bar as a plain Qt program would write it: the same menus, entries and
// shortcuts, in the application's font, with nothing behind the entries.
QMenuBar *makeFairMenuBar(QWidget *window)
{
    auto *bar = new QMenuBar(window);
    // Otherwise the bar would inherit the form's bold Arial.
    bar->setFont(QApplication::font());
    QMenu *file = bar->addMenu(QStringLiteral("&Archivo"));
    file->addAction(QStringLiteral("&Nuevo caso"))->setShortcut(QKeySequence::New);
    file->addAction(QString::fromUtf8("&Abrir caso…"))->setShortcut(QKeySequence::Open);
    file->addAction(QString::fromUtf8("&Guardar en hoja…"))->setShortcut(QKeySequence::Save);
    file->addSeparator();
    file->addAction(QString::fromUtf8("&Datos de la evaluación…"));
    file->addAction(QString::fromUtf8("&Exportar informe PDF…"));
    file->addAction(QString::fromUtf8("&Imprimir…"))->setShortcut(QKeySequence::Print);
    file->addSeparator();
    // The exception among the entries: this one works and closes the window.
    QObject::connect(file->addAction(QStringLiteral("&Terminar")), &QAction::triggered, window,
                     &QWidget::close);
    bar->addMenu(QString::fromUtf8("&Edición"))->addAction(QStringLiteral("&Copiar informe"));
    QMenu *help = bar->addMenu(QStringLiteral("A&yuda"));
    help->addAction(QString::fromUtf8("&Método y criterios…"))
        ->setShortcut(QKeySequence::HelpContents);
    help->addAction(QStringLiteral("&Acerca de kov"));
    return bar;
}

// The assessment form as a plain Qt program would write it: the same widgets, fonts, texts,
// sizes and places, on a page that scrolls below the same menu bar; the body weight prompt
// read with QPixmap and stretched by the label; an event filter that commits a box as it is
// left, shows the next prepared pixmap as a box is entered and, as the result box is entered,
// runs the model and shows the result and the verdict in its colour. No tooltips,
// descriptions, marks, notes or picture cache.
class FairForm : public QWidget
{
public:
    FairForm()
    {
        using kovforms::fromTwips;
        setObjectName(QLatin1String(fairNames.second));
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("ZAVIR        KOV"));
        setWindowIcon(QIcon(logo()));
        setFont(fontOf("Arial", 11.25, true));
        setGeometry(fromTwips(30, 405, 9585, 6510));

        auto *page = new QWidget;
        auto *scroller = new QScrollArea(this);
        scroller->setFrameShape(QFrame::NoFrame);
        // Keeps the scroll area from being a stop of its own for Tab between the boxes.
        scroller->setFocusPolicy(Qt::NoFocus);
        scroller->setWidgetResizable(true);
        scroller->setWidget(page);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setMenuBar(makeFairMenuBar(this));
        layout->addWidget(scroller);

        QLabel *title
            = makeFairLabel(page, QStringLiteral("   FUERZA DE COMPRESION DE DISCO (L5/S1)"),
                            fromTwips(2160, 120, 6975, 375));
        title->setFont(fontOf("Arial", 14.25, true));
        static const char *const names[6]
            = {"fair_box0", "fair_box1", "fair_box2", "fair_box3", "fair_box4", "fair_box5"};
        // The index is the field's place in fieldRules, and eventFilter uses the same one for
        // allFields and for the prepared pixmaps. The initial text is only shown here; it reaches
        // inputs when the box is left.
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const kovcore::FieldRule &rule = kovcore::fieldRules[i];
            boxes[i] = makeBox(
                page, names[i],
                QString::fromLatin1(rule.initialText.data(), qsizetype(rule.initialText.size())),
                fromTwips(3360, 960 + 600 * int(i), 1455, 390));
            boxes[i]->installEventFilter(this);
        }
        auto *frame = new QGroupBox(page);
        frame->setGeometry(fromTwips(6240, 600, 4215, 4575));
        picture = new QLabel(frame);
        picture->setObjectName(QLatin1String(fairNames.picture));
        picture->setGeometry(fromTwips(120, 240, 3975, 4215));
        picture->setScaledContents(true);
        // The pictures are opaque: the frame behind them need not be painted first.
        picture->setAttribute(Qt::WA_OpaquePaintEvent);
        // A file that cannot be read gives a null pixmap and an empty label, without an error. The
        // picture stays until a box with a prepared pixmap is entered.
        picture->setPixmap(
            QPixmap(kovforms::localPicturePath(QStringLiteral(R"(c:\KOV\KOV1.BMP)")), "BMP"));

        const QFont labelFont = fontOf("System", 9.75, true);
        QLabel *resultLabel = makeFairLabel(
            page, QStringLiteral("Resultado de la fuerza de compresion de disco en Kg."),
            fromTwips(600, 5160, 4455, 495));
        resultLabel->setFont(labelFont);
        resultLabel->setWordWrap(true);
        result = makeBox(page, "fair_result", QString(), fromTwips(1920, 5880, 1815, 390));
        // A read-only box still takes the focus, and entering it is what runs the model.
        result->setReadOnly(true);
        result->installEventFilter(this);
        QLabel *conclusionLabel = makeFairLabel(page, QString::fromUtf8("Conclusión:"),
                                                fromTwips(5160, 5400, 2895, 375));
        conclusionLabel->setFont(labelFont);
        conclusion = makeBox(page, "fair_conclusion", QString(), fromTwips(6840, 5400, 3495, 390));
        conclusion->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Being disabled, it is passed over by Tab, which goes from the result straight to the
        // button.
        conclusion->setEnabled(false);
        auto *finish = new QPushButton(QStringLiteral("Terminar"), page);
        finish->setGeometry(fromTwips(7680, 6120, 1692, 492));
        finish->setFont(fontOf("Arial", 12, false));
        finish->setAutoDefault(false);
        connect(finish, &QPushButton::clicked, this, &QWidget::close);
        // Each call puts its second widget after its first, so the chain is built from front to
        // back.
        for (std::size_t i = 1; i < boxes.size(); ++i)
            setTabOrder(boxes[i - 1], boxes[i]);
        setTabOrder(boxes.back(), result);
        setTabOrder(result, conclusion);
        setTabOrder(conclusion, finish);
        // The controls are placed by hand, so no layout gives the page a size. Without this
        // minimum the scroll area would shrink the page to its viewport and the controls beyond it
        // could not be reached. It is worked out last, when all of them are in place.
        page->setMinimumSize(kovforms::sizeCoveringControls(page));
        boxes.front()->setFocus();
    }

    static QPixmap logo()
    {
        // Loaded at the first call and shared by the start window and the form. That call must
        // come after the application object exists, as a QPixmap needs it.
        static const QPixmap pixmap(QStringLiteral(":/kov/builtin/logo.bmp"), "BMP");
        return pixmap;
    }

    // One for each box, by index. A box beyond the end leaves the picture as it is, so an empty
    // vector means no changes.
    std::vector<QPixmap> prepared;

protected:
    // Returns false throughout, so the boxes still handle their own focus events. Qt sends
    // FocusOut to the old box before FocusIn to the new one: with Tab from the sixth box to the
    // result, the sixth value is committed before the model reads it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return false;
        if (watched == result) {
            if (event->type() == QEvent::FocusIn)
                showResult();
            return false;
        }
        // The filter is installed on the result and the six boxes alone, and the result was dealt
        // with above, so the search finds its box.
        const auto box
            = std::size_t(std::find(boxes.begin(), boxes.end(), watched) - boxes.begin());
        if (event->type() == QEvent::FocusOut) {
            // The box then shows what commit returns, which may differ from what was typed.
            const std::string shown = kovcore::commit(kovcore::allFields[box],
                                                      boxes[box]->text().toStdString(), inputs);
            boxes[box]->setText(QString::fromStdString(shown));
        } else if (box < prepared.size()) {
            picture->setPixmap(prepared[box]);
        }
        return false;
    }

private:
    // Works everything out anew at each visit to the result box, from the values committed so far.
    void showResult()
    {
        const double force = kovcore::compressionForce(inputs);
        result->setText(QString::fromStdString(kovcore::resultText(force)));
        const kovcore::Verdict verdict = kovcore::verdictFor(force);
        conclusion->setText(QString::fromUtf8(verdict.text.data(), qsizetype(verdict.text.size())));
        QPalette palette = conclusion->palette();
        // Without a colour group this sets the role for all groups, including the disabled one
        // that this box is drawn with.
        palette.setColor(QPalette::Text, QColor(verdict.red, verdict.green, verdict.blue));
        conclusion->setPalette(palette);
    }

    // Filled by the commits in eventFilter and read by showResult; typing alone does not change
    // it.
    kovcore::InputValueSet inputs;
    std::array<QLineEdit *, 6> boxes{};
    QLineEdit *result = nullptr;
    QLineEdit *conclusion = nullptr;
    QLabel *picture = nullptr;
};

// The start screen as a plain Qt program would write it.
QWidget *makeFairStartWindow()
{
    using kovforms::fromTwips;
    auto *window = new QWidget;
    window->setObjectName(QLatin1String(fairNames.start));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("ZAVIR     KOV"));
    window->setWindowIcon(QIcon(FairForm::logo()));
    window->setFont(fontOf("Arial", 15.75, false));
    window->resize(fromTwips(8100), fromTwips(5565));
    auto *title = new QLineEdit;
    title->setFont(fontOf("MS Sans Serif", 18, false));
    title->setParent(window);
    title->setText(QStringLiteral("FUERZA DE COMPRESION DE DISCO L5/S1"));
    title->setGeometry(fromTwips(1800, 720, 7575, 555));
    title->setAlignment(Qt::AlignCenter);
    // After setText the cursor is at the end, and a text too long for the box would show its end
    // instead of its beginning.
    title->setCursorPosition(0);
    auto *button = new QPushButton(QStringLiteral("CONTINUAR......"), window);
    button->setObjectName(QLatin1String(fairNames.button));
    button->setGeometry(fromTwips(5160, 5760, 2535, 855));
    button->setFont(fontOf("Arial", 12, true));
    button->setAutoDefault(false);
    auto *logo = new QLabel(window);
    logo->setGeometry(fromTwips(480, 2400, 1590, 2205));
    logo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    logo->setPixmap(FairForm::logo());
    QWidget::setTabOrder(title, button);
    title->setFocus();
    // As in the bare window, the form is shown before this window closes. It has no parent and
    // deletes itself when closed.
    QObject::connect(button, &QPushButton::clicked, window, [window] {
        (new FairForm)->showMaximized();
        window->close();
    });
    return window;
}

} // namespace

const char *kindName(Kind kind)
{
    // There is no default, so a compiler can warn of an enumerator without a case; Bare leaves the
    // switch for the shared return.
    switch (kind) {
    case Kind::Kov:
        return "kov";
    case Kind::Fair:
        return "fair";
    case Kind::Bare:
        break;
    }
    return "bare";
}

const WindowNames &namesOf(Kind kind)
{
    switch (kind) {
    case Kind::Kov:
        return kovNames;
    case Kind::Fair:
        return fairNames;
    case Kind::Bare:
        break;
    }
    return bareNames;
}

// Has to be called before the click that opens the window, or the focus and paint events it
// records may already have passed. The bare window's label holds no pixmap, so there any frame
// after the focus will do.
void awaitSecondWindow(FrameProbe &frame, Kind kind)
{
    const WindowNames &names = namesOf(kind);
    awaitFrameAfterFocus(frame, names.second, names.firstBox,
                         kind == Kind::Bare ? "" : names.picture);
}

// The fair and bare windows delete themselves when their button is clicked, so the pointer is good
// only until then.
QWidget *showStartWindow(Kind kind)
{
    if (kind == Kind::Kov)
        return kovapp::showStartScreen(); // the program's own start-up path
    QWidget *window = kind == Kind::Fair ? makeFairStartWindow() : makeBareStartWindow();
    window->showMaximized();
    return window;
}

void giveFairFormPixmaps(QWidget *fairForm, std::vector<QPixmap> pixmaps)
{
    // The cast is unchecked: the widget must be the window that the fair start screen opens. The
    // picture on show does not change until the next box is entered.
    static_cast<FairForm *>(fairForm)->prepared = std::move(pixmaps);
}

std::vector<QPixmap> preparedPixmaps(const QSize &size, qreal devicePixelRatio, int count)
{
    std::vector<QPixmap> pixmaps;
    for (int i = 0; i < count; ++i) {
        // The size is in logical pixels, the pixmap's own in device pixels: 265 x 281 at a ratio
        // of 1.5 is rounded to 398 x 422. With the ratio set on it, a label of the logical size
        // need not stretch it.
        QPixmap pixmap((QSizeF(size) * devicePixelRatio).toSize());
        pixmap.setDevicePixelRatio(devicePixelRatio);
        // Sixty degrees of hue apart, 0 to 300 for six pixmaps, so each change is one of colour.
        // fromHsv takes hues below 360, which limits count to six.
        pixmap.fill(QColor::fromHsv(60 * i, 120, 230));
        pixmaps.push_back(pixmap);
    }
    return pixmaps;
}

// A closed window can still be in the list until its deletion is carried out, so hidden ones are
// passed over. Null when there is none.
QWidget *topLevelNamed(const char *name)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name) && widget->isVisible())
            return widget;
    return nullptr;
}

// Gives the nanoseconds from the click to the end of the awaited frame's last paint, or -1 if the
// wait times out. The start window of the same kind must be on the screen. The mark is called
// twice, just before the click and as the frame closes.
std::int64_t openSecondWindow(ProbeApplication &app, Kind kind, const std::function<void()> &mark)
{
    FrameProbe frame(app);
    // Set up before the click, because the fair and bare windows are shown within the click's own
    // handler.
    awaitSecondWindow(frame, kind);
    if (mark)
        frame.onFrame = mark;
    const WindowNames &names = namesOf(kind);
    auto *button
        = topLevelNamed(names.start)->findChild<QPushButton *>(QLatin1String(names.button));
    if (mark)
        mark();
    // Read after the mark, so that its cost is not part of the result.
    const std::int64_t clicked = nowNs();
    QTest::mouseClick(button, Qt::LeftButton);
    if (!waitFor([&frame] { return frame.done(); }))
        return -1;
    return frame.end() - clicked;
}

} // namespace kovbench
