// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "forms/photo_window.hpp"

#include "forms/childless_accessible.hpp"
#include "forms/file_dialogs.hpp"
#include "model/figure.hpp"

#include <QAccessible>
#include <QApplication>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace kovforms {

namespace {

// Lets the user mark points on a side-view photo and turns them into the trunk, arm and forearm
// angles for the form. PhotoCanvas holds the points in pixels of the upright photo; clicks, drags
// and arrow keys change them through place. A change emits marksChanged, which runs
// PhotoWindow::refresh: it measures, then hands the angles to the canvas, the sketch and the
// labels. The canvas has a bare pointer to the photo kept in PhotoWindow's opened, so setPhoto
// must follow any replacement. openFile and restore bring a photo in, casePhoto gives the state
// out, and useAngles passes the texts to the enter callback.
QString qText(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// In widget pixels, twice the drawn radius of a mark, so a press slightly beside a dot still takes
// it.
constexpr double grabRadius = 12; // how near a press must be to a point to take it, on screen
constexpr double markRadius = 6;

// Indexed by the mark's number, so the order must follow PhotoMark. The last two entries are equal
// because the plumb points belong to one line, which is drawn in the same colour.
const QColor markColours[photoMarkCount] = {
    QColor(0xE0, 0x30, 0x30), QColor(0xF0, 0xA0, 0x00), QColor(0x20, 0xB0, 0x40),
    QColor(0x30, 0x80, 0xF0), QColor(0x00, 0xC0, 0xC0), QColor(0x00, 0xC0, 0xC0),
};

// A joint's mark number doubles as its index in allPhotoJoints. There is no range check, so the
// caller must keep the plumb marks out.
kovcore::PhotoJoint jointOf(int index)
{
    return kovcore::allPhotoJoints[index];
}

// The angle's direction on the photo: `degrees` from the vertical's up or down, turned
// towards the way the person faces, as the measuring rule counts it.
QPointF directionOnPhoto(double degrees, bool fromUp, QPointF down, bool facesRight)
{
    // With the vertical at (0, 1) and the person facing right, forward is (1, 0). A trunk angle of
    // 30 from up then gives (0, -1) * 0.87 + (1, 0) * 0.5 = (0.5, -0.87), which is up and to the
    // right, since y grows downwards on the photo.
    const double r = degrees * std::numbers::pi / 180;
    const QPointF towardsRightEdge(down.y(), -down.x());
    const QPointF forward = facesRight ? towardsRightEdge : -towardsRightEdge;
    const QPointF zero = fromUp ? -down : down;
    return zero * std::cos(r) + forward * std::sin(r);
}

// The screen-reader side of the canvas: one child per point, named as the point and telling
// where it stands, the current one focused.
class PhotoMarkAccessible : public kovforms::ChildlessAccessible<PhotoCanvas>
{
public:
    PhotoMarkAccessible(PhotoCanvas *owner, int mark) : ChildlessAccessible(owner), index(mark) {}

    // markCount shrinks when the plumb line is switched off, so an interface handed out earlier
    // can outlive its point; it then answers as invalid instead of reading a mark that is no
    // longer in use.
    bool isValid() const override { return container && index < container->markCount(); }
    // A point is not a QObject. That is why the canvas's interface has to register these children
    // itself and delete them again.
    QObject *object() const override { return nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        if (kind == QAccessible::Name)
            return photoMarkName(static_cast<PhotoMark>(index));
        if (kind == QAccessible::Description || kind == QAccessible::Value)
            return container->markDescription(index);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    // A square of 13 screen pixels centred on the point, in global coordinates. An unplaced point
    // gives an empty rectangle, so childAt cannot hit it.
    QRect rect() const override
    {
        if (!isValid() || !container->marks()[index])
            return {};
        const QPointF at = container->toWidget(*container->marks()[index]);
        const QPoint global = container->mapToGlobal(at.toPoint());
        const int r = int(markRadius);
        return QRect(global - QPoint(r, r), QSize(2 * r + 1, 2 * r + 1));
    }
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.focusable = true;
        s.focused = isValid() && container->hasFocus() && container->currentMark() == index;
        // An unplaced point stays in the tree, focusable but invisible, because Tab can reach it
        // and an arrow key can place it.
        s.invisible = isValid() && !container->marks()[index];
        return s;
    }

private:
    int index;
};

class PhotoCanvasAccessible : public QAccessibleWidget
{
public:
    explicit PhotoCanvasAccessible(PhotoCanvas *canvas)
        : QAccessibleWidget(canvas, QAccessible::Canvas)
    {
    }
    // The marks have no QObject whose destruction would clear them from Qt's registry, so they go
    // together with the canvas's own interface. Entries that were not asked for are still null.
    ~PhotoCanvasAccessible() override
    {
        for (QAccessibleInterface *mark : marks)
            if (mark)
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(mark));
    }

    int childCount() const override { return canvas()->markCount(); }
    // Made on first request and then kept, so that an index gives the same pointer each time;
    // indexOfChild depends on that, as it compares pointers. The array is mutable because this
    // query is const.
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (!marks[index]) {
            marks[index] = new PhotoMarkAccessible(canvas(), index);
            QAccessible::registerAccessibleInterface(marks[index]);
        }
        return marks[index];
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (marks[i] == child)
                return i;
        return -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        return canvas()->hasFocus() ? child(canvas()->currentMark()) : nullptr;
    }
    // Where two marks overlap, the lower index wins. child fills the missing interfaces on the
    // way, so the pointer tested is not null within the range of the loop.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (child(i)->rect().contains(x, y))
                return child(i);
        return nullptr;
    }

private:
    PhotoCanvas *canvas() const { return static_cast<PhotoCanvas *>(widget()); }
    mutable std::array<QAccessibleInterface *, photoMarkCount> marks{};
};

// Returning null for another kind of object lets Qt go on to its remaining factories.
QAccessibleInterface *canvasFactory(const QString &, QObject *object)
{
    if (auto *canvas = qobject_cast<PhotoCanvas *>(object))
        return new PhotoCanvasAccessible(canvas);
    return nullptr;
}

} // namespace

// The plumb points have names of their own and must be caught before the default case, which uses
// the mark's number as a joint index.
QString photoMarkName(PhotoMark mark)
{
    switch (mark) {
    case PhotoMark::PlumbTop:
        return qText(kovcore::plumbPointName(0));
    case PhotoMark::PlumbBottom:
        return qText(kovcore::plumbPointName(1));
    default:
        return qText(kovcore::photoJointName(jointOf(static_cast<int>(mark))));
    }
}

// The canvas labels, the window's list and the text entered in the form all come through here, so
// the user sees the same figure that is handed over.
std::string angleEntryText(kovcore::Field field, double degrees)
{
    return kovcore::photoAngleText(degrees, kovcore::ruleFor(field).whole);
}

// The canvas.

PhotoCanvas::PhotoCanvas(QWidget *parent) : QWidget(parent)
{
    // A static local is initialised once per process, so further canvases do not install the
    // factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(canvasFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(QStringLiteral("foto_canvas"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events would arrive only while a button is held, and the magnifier
    // could not follow a hovering pointer.
    setMouseTracking(true);
    setMinimumSize(480, 360);
    setAccessibleName(QStringLiteral("Foto"));
    setAccessibleDescription(QString::fromUtf8(
        "Los puntos sobre la foto: Tab pasa de uno a otro; las flechas lo mueven un píxel, con "
        "Mayúsculas diez"));
}

// Stores the pointer without owning the photo, so the photo must stay alive and in place until the
// next call. The scaled copy has to be dropped here: paintEvent compares only its size, and a new
// photo of equal proportions would otherwise appear as the old one.
void PhotoCanvas::setPhoto(const kovreport::Photo *photo)
{
    shownPhoto = photo;
    view = QPixmap();
    update();
}

// update only schedules a paint, while marksChanged runs the connected refresh at once. The angles
// are therefore renewed, or removed if a joint is now missing, before the next paintEvent reads
// them.
void PhotoCanvas::setMarks(const Marks &marks)
{
    points = marks;
    update();
    Q_EMIT marksChanged();
}

void PhotoCanvas::clearMarks()
{
    setMarks({});
    setCurrentMark(0);
}

// The plumb points are not erased when the line is switched off, so switching it on again brings
// them back. The current mark may lie past the smaller count, and then returns to the first. The
// signal is needed because the vertical affects the angles although no point has moved.
void PhotoCanvas::setPlumbUsed(bool used)
{
    withPlumb = used;
    if (current >= markCount())
        setCurrentMark(0);
    update();
    Q_EMIT marksChanged();
}

// Clamping keeps current a usable index into points, which keyPressEvent reads without a check of
// its own.
void PhotoCanvas::setCurrentMark(int index)
{
    current = std::clamp(index, 0, markCount() - 1);
    update();
    tellCurrent();
}

// Called from refresh, so it must not emit marksChanged, or the two would call each other without
// end. Angles passed here require all the joints to be placed, because paintEvent reads those
// points without testing them.
void PhotoCanvas::setAngles(const std::optional<kovcore::PhotoAngles> &measured)
{
    angles = measured;
    update();
}

// The photo is fitted whole and centred, with bars on two sides if the proportions differ. A photo
// of 3000 x 2000 in a widget of 900 x 900 becomes 900 x 600 with its top left corner at (0, 150).
// Without a photo the rectangle is empty, which the conversions below test for.
QRectF PhotoCanvas::photoArea() const
{
    if (!shownPhoto)
        return {};
    const QSizeF whole = shownPhoto->upright;
    const QSizeF fitted = whole.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                  fitted);
}

// One scale serves both axes because photoArea keeps the proportions. In the example of 3000 x
// 2000 shown at 900 x 600, the scale is 0.3 and the photo point (1000, 500) lands at (300, 150 +
// 150) = (300, 300).
QPointF PhotoCanvas::toWidget(const QPointF &photoPoint) const
{
    const QRectF area = photoArea();
    if (area.isEmpty())
        return {};
    const double scale = area.width() / shownPhoto->upright.width();
    return area.topLeft() + photoPoint * scale;
}

// The inverse of toWidget. A widget point beside the photo gives coordinates outside it, negative
// ones included; place is what brings them back to the edge.
QPointF PhotoCanvas::toPhoto(const QPointF &widgetPoint) const
{
    const QRectF area = photoArea();
    if (area.isEmpty())
        return {};
    const double scale = area.width() / shownPhoto->upright.width();
    return (widgetPoint - area.topLeft()) / scale;
}

// Tells the place in whole pixels of the upright photo, so the description does not change when
// the window is resized.
QString PhotoCanvas::markDescription(int index) const
{
    const std::optional<QPointF> &p = points[index];
    if (!p)
        return QString::fromUtf8("sin colocar");
    return QString::fromUtf8("en x %1, y %2 píxeles de la foto")
        .arg(std::lround(p->x()))
        .arg(std::lround(p->y()));
}

// The one way by which mouse and keyboard move a point. It repaints, tells assistive technology
// that the child's position and description changed, and emits marksChanged, so the angles are
// measured again at each step of a drag.
void PhotoCanvas::place(int index, const QPointF &photoPoint)
{
    if (!shownPhoto)
        return;
    // A point stays on the photo: dragged or nudged past an edge, it stops there.
    const QPointF kept(std::clamp(photoPoint.x(), 0.0, double(shownPhoto->upright.width())),
                       std::clamp(photoPoint.y(), 0.0, double(shownPhoto->upright.height())));
    points[index] = kept;
    update();
    QAccessibleEvent moved(this, QAccessible::LocationChanged);
    moved.setChild(index);
    QAccessible::updateAccessibility(&moved);
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    described.setChild(index);
    QAccessible::updateAccessibility(&described);
    Q_EMIT marksChanged();
}

// Works in widget pixels, so the reach is the same whatever the photo's scale. best shrinks as
// nearer points turn up: with points 8 and 5 pixels away, the one at 5 is returned. On a tie the
// later index wins, which is also the one painted on top. Returns -1 if none is within 12 pixels.
int PhotoCanvas::markNear(const QPointF &widgetPoint) const
{
    int nearest = -1;
    double best = grabRadius;
    for (int i = 0; i < markCount(); ++i) {
        if (!points[i])
            continue;
        const QPointF d = toWidget(*points[i]) - widgetPoint;
        const double distance = std::hypot(d.x(), d.y());
        if (distance <= best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

// Gives the order in which clicks fill the points. Plumb points count only while they are in use;
// -1 means that nothing is left to place.
int PhotoCanvas::firstUnplaced() const
{
    for (int i = 0; i < markCount(); ++i)
        if (!points[i])
            return i;
    return -1;
}

// Silent without keyboard focus, since a change of the current mark made by the window would
// otherwise be announced as a move of the focus.
void PhotoCanvas::tellCurrent()
{
    if (!hasFocus())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(current);
    QAccessible::updateAccessibility(&focus);
}

void PhotoCanvas::resizeEvent(QResizeEvent *event)
{
    view = QPixmap();
    QWidget::resizeEvent(event);
}

// A press near a point takes hold of that point; elsewhere on the photo it places the next missing
// one. Taking hold comes first, so two points less than the grab radius apart cannot be made by
// clicks alone, but one can be dragged or nudged to the other.
void PhotoCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !shownPhoto)
        return QWidget::mousePressEvent(event);
    const QPointF at = event->position();
    const int near = markNear(at);
    if (near >= 0) {
        dragged = near;
        setCurrentMark(near);
        return;
    }
    if (!photoArea().contains(at))
        return; // a click beside the photo places nothing
    const int next = firstUnplaced();
    if (next < 0)
        return;
    setCurrentMark(next);
    place(next, toPhoto(at));
    // The new point stays held until the button is released, so one press can place and adjust it.
    // current moves on to the next missing point meanwhile, but dragged still names this one, and
    // mouseMoveEvent follows dragged.
    dragged = next;
    // The next click places the next point.
    if (const int after = firstUnplaced(); after >= 0)
        current = after;
}

void PhotoCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    // The magnifier goes away when the pointer leaves the photo, except during a drag, when the
    // held point is stopped at the edge and the user still needs to see it.
    pointer = photoArea().contains(at) || dragged >= 0 ? std::optional<QPointF>(at) : std::nullopt;
    if (dragged >= 0)
        place(dragged, toPhoto(at));
    else
        update();
}

void PhotoCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        dragged = -1;
    QWidget::mouseReleaseEvent(event);
}

void PhotoCanvas::leaveEvent(QEvent *event)
{
    // A drag goes on outside the widget while the button is held, so the pointer is forgotten only
    // when nothing is being dragged.
    if (dragged < 0) {
        pointer.reset();
        update();
    }
    QWidget::leaveEvent(event);
}

void PhotoCanvas::keyPressEvent(QKeyEvent *event)
{
    QPointF step;
    switch (event->key()) {
    case Qt::Key_Left:
        step = {-1, 0};
        break;
    case Qt::Key_Right:
        step = {1, 0};
        break;
    case Qt::Key_Up:
        step = {0, -1};
        break;
    case Qt::Key_Down:
        step = {0, 1};
        break;
    default:
        return QWidget::keyPressEvent(event);
    }
    // Must come before the lines that read the photo's size. An arrow key without a photo is used
    // up and does nothing.
    if (!shownPhoto)
        return;
    if (event->modifiers() & Qt::ShiftModifier)
        step *= 10;
    // A point not placed yet starts in the middle of the photo.
    const QPointF from = points[current].value_or(
        QPointF(shownPhoto->upright.width() / 2.0, shownPhoto->upright.height() / 2.0));
    // Turns a step on screen into photo pixels. With 3000 pixels shown across 900 the scale is
    // 0.3, so one press moves the point by 3.3 photo pixels, and with Shift by 33.3. The press
    // that first places a point leaves it at the middle without a step.
    const double onScreen = photoArea().width() / shownPhoto->upright.width();
    place(current, points[current] ? from + step / onScreen : from);
}

// Tab enters at the first point and Shift+Tab at the last, to match the walk in
// focusNextPrevChild. Focus gained in another way, by a click or a window switch, keeps the
// current point.
void PhotoCanvas::focusInEvent(QFocusEvent *event)
{
    if (event->reason() == Qt::TabFocusReason)
        current = 0;
    else if (event->reason() == Qt::BacktabFocusReason)
        current = markCount() - 1;
    QWidget::focusInEvent(event);
    update();
    tellCurrent();
}

bool PhotoCanvas::focusNextPrevChild(bool next)
{
    // Tab goes from point to point, and on past the last one.
    const int to = current + (next ? 1 : -1);
    // Returning true tells Qt that the focus has been dealt with and stays on this widget. Past
    // either end the base class moves it to the neighbouring control, so the canvas does not trap
    // the keyboard.
    if (hasFocus() && to >= 0 && to < markCount()) {
        setCurrentMark(to);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void PhotoCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x30, 0x30, 0x30));
    if (!shownPhoto) {
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         QString::fromUtf8("Abra una foto de la persona, tomada de lado"));
        return;
    }
    const QRectF area = photoArea();
    if (view.isNull() || view.size() != area.size().toSize() * devicePixelRatioF()) {
        // Scaled in device pixels and then marked with the ratio, so it covers photoArea sharply:
        // an area of 900 x 600 at ratio 2 needs a pixmap of 1800 x 1200. The area already has the
        // photo's proportions, so ignoring them here only absorbs the rounding.
        view = QPixmap::fromImage(shownPhoto->shown.scaled(
            (area.size() * devicePixelRatioF()).toSize(), Qt::IgnoreAspectRatio,
            Qt::SmoothTransformation));
        view.setDevicePixelRatio(devicePixelRatioF());
    }
    painter.drawPixmap(area.topLeft(), view);
    painter.setRenderHint(QPainter::Antialiasing);

    // Dereferences the point without a test, so use it only for marks known to be placed.
    const auto at = [&](int i) { return toWidget(*points[i]); };
    const auto placed = [&](PhotoMark m) { return points[int(m)].has_value(); };

    // The vertical the angles are measured from.
    QPointF down(0, 1);
    if (withPlumb && placed(PhotoMark::PlumbTop) && placed(PhotoMark::PlumbBottom)) {
        QPointF d = at(int(PhotoMark::PlumbBottom)) - at(int(PhotoMark::PlumbTop));
        // The two plumb points may have been placed in either order. From (100, 300) to (104, 100)
        // the difference is (4, -200), turned here into (-4, 200) so that it points down the
        // photo.
        if (d.y() < 0)
            d = -d;
        const double length = std::hypot(d.x(), d.y());
        // Two plumb points on the same spot have no direction; down then stays the photo's own
        // vertical, and the division by zero is avoided.
        if (length > 0)
            down = d / length;
        painter.setPen(QPen(markColours[int(PhotoMark::PlumbTop)], 2, Qt::DashLine));
        painter.drawLine(at(int(PhotoMark::PlumbTop)), at(int(PhotoMark::PlumbBottom)));
    }

    // The segments, dark under light so they show on any photo.
    const auto segment = [&](PhotoMark from, PhotoMark to) {
        // A segment needs both ends, so the chain from L5S1 to the hands grows as the points are
        // placed.
        if (!placed(from) || !placed(to))
            return;
        painter.setPen(QPen(QColor(0, 0, 0, 160), 5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(at(int(from)), at(int(to)));
        painter.setPen(QPen(QColor(0xFF, 0xF0, 0x60), 2.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(at(int(from)), at(int(to)));
    };
    segment(PhotoMark::L5S1, PhotoMark::Shoulder);
    segment(PhotoMark::Shoulder, PhotoMark::Elbow);
    segment(PhotoMark::Elbow, PhotoMark::Hands);

    // Each angle: the vertical it starts from, dashed, and its value beside the joint.
    if (angles) {
        const bool right = angles->facing == kovcore::Facing::Right;
        // The trunk is counted from straight up, the arm and the forearm from straight down.
        // fromUp must agree with the measuring rule, or the dashed line and the label would stand
        // on the wrong side.
        const struct
        {
            PhotoMark joint;
            bool fromUp;
            double degrees;
            kovcore::Field field;
        } shownAngles[] = {{PhotoMark::L5S1, true, angles->trunk, kovcore::Field::TrunkAngle},
                           {PhotoMark::Shoulder, false, angles->arm, kovcore::Field::ArmAngle},
                           {PhotoMark::Elbow, false, angles->forearm,
                            kovcore::Field::ForearmAngle}};
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        for (const auto &a : shownAngles) {
            const QPointF joint = at(int(a.joint));
            const QPointF zero = a.fromUp ? -down : down;
            painter.setPen(QPen(Qt::white, 1.5, Qt::DashLine));
            painter.drawLine(joint, joint + zero * 60);
            // Half the angle puts the label inside the opening between the dashed vertical and the
            // limb: for a trunk angle of 40 it sits 34 pixels from the joint, in the direction of
            // 20.
            const QPointF towards = directionOnPhoto(a.degrees / 2, a.fromUp, down, right);
            const QPointF labelAt = joint + towards * 34;
            const QString text
                = qText(angleEntryText(a.field, a.degrees)) + QString::fromUtf8("°");
            const QRectF box(labelAt - QPointF(28, 10), QSizeF(56, 20));
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 170));
            painter.drawRoundedRect(box, 4, 4);
            painter.setPen(Qt::white);
            painter.drawText(box, Qt::AlignCenter, text);
        }
    }

    // The points, the current one ringed, each with its name.
    for (int i = 0; i < markCount(); ++i) {
        if (!points[i])
            continue;
        const QPointF p = at(i);
        painter.setPen(QPen(Qt::black, 1.5));
        painter.setBrush(markColours[i]);
        painter.drawEllipse(p, markRadius, markRadius);
        // The ring is thicker while the canvas has the focus, which shows whether the arrow keys
        // will move this point.
        if (i == current) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Qt::white, hasFocus() ? 2.5 : 1.5));
            painter.drawEllipse(p, markRadius + 4, markRadius + 4);
        }
        const QString name = photoMarkName(static_cast<PhotoMark>(i));
        const QRectF label(p + QPointF(10, -22), QSizeF(fontMetrics().horizontalAdvance(name) + 8,
                                                        fontMetrics().height() + 2));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 150));
        painter.drawRoundedRect(label, 3, 3);
        painter.setPen(Qt::white);
        painter.drawText(label, Qt::AlignCenter, name);
    }
    // Painted last so that the lens covers the labels and lines under it.
    paintMagnifier(painter);
}

// Four times the photo round the pointer, in a circle beside it, with a cross at its middle.
void PhotoCanvas::paintMagnifier(QPainter &painter) const
{
    if (!pointer || !shownPhoto)
        return;
    constexpr double radius = 60;
    constexpr double zoom = 4;
    const QRectF area = photoArea();
    // The pointer's place in the shown image's own pixels.
    const double perWidgetPixel = shownPhoto->shown.width() / area.width();
    const QPointF centre = (*pointer - area.topLeft()) * perWidgetPixel;
    // Half the side of the square cut from the image. With an image 1800 wide shown across 900,
    // there are 2 image pixels per widget pixel, so half is 60 / 4 * 2 = 30. The 60 pixels cut out
    // fill a lens of 120, four times their size on the canvas.
    const double half = radius / zoom * perWidgetPixel;
    const QRectF source(centre - QPointF(half, half), QSizeF(2 * half, 2 * half));
    // Above and to the left of the pointer, or wherever there is room for it.
    QPointF lens = *pointer + QPointF(-radius - 24, -radius - 24);
    // The lens's middle is 84 pixels from the pointer on each axis. At x = 100 it would be at 16
    // and its edge at -44, so it changes to the right side, at 184. The two axes are decided
    // separately.
    if (lens.x() - radius < 0)
        lens.setX(pointer->x() + radius + 24);
    if (lens.y() - radius < 0)
        lens.setY(pointer->y() + radius + 24);
    const QRectF target(lens - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    painter.save();
    QPainterPath circle;
    circle.addEllipse(target);
    painter.setClipPath(circle);
    // Near the photo's edge part of the source square lies outside the image; this grey remains
    // visible there.
    painter.fillRect(target, QColor(0x30, 0x30, 0x30));
    painter.drawImage(target, shownPhoto->shown, source);
    // Clipping ends before the rim is drawn, or the outer half of its line would be cut away.
    painter.setClipping(false);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(target);
    painter.setPen(QPen(QColor(0xE0, 0x30, 0x30), 1));
    painter.drawLine(lens - QPointF(10, 0), lens + QPointF(10, 0));
    painter.drawLine(lens - QPointF(0, 10), lens + QPointF(0, 10));
    painter.restore();
}

// The form's button.

namespace {

// A camera, drawn for the button at the screen's pixel ratio.
QIcon cameraIcon(qreal ratio)
{
    // The drawing below uses coordinates of 32 x 32 whatever the ratio; at ratio 2 the pixmap has
    // 64 x 64 real pixels. It must be filled first, because a new pixmap's contents are undefined.
    QPixmap pixmap(QSize(32, 32) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.5));
    p.setBrush(QColor(0x50, 0x50, 0x58));
    p.drawRoundedRect(QRectF(3, 9, 26, 18), 3, 3);
    p.drawRect(QRectF(11, 5, 10, 4));
    p.setBrush(QColor(0xC8, 0xD8, 0xF0));
    p.drawEllipse(QPointF(16, 18), 6, 6);
    p.setBrush(QColor(0x30, 0x40, 0x60));
    p.drawEllipse(QPointF(16, 18), 3, 3);
    return QIcon(pixmap);
}

} // namespace

// The button is a child of the viewport, not of the page, so it does not scroll by itself and has
// to be moved after the page. onPage is its place in page coordinates. The caller still has to
// connect the click.
QAbstractButton *makePhotoButton(QScrollArea *scroller, QWidget *page, const QRect &onPage)
{
    auto *button = new QToolButton(scroller->viewport());
    button->setObjectName(QStringLiteral("foto_cmdbtn"));
    button->setText(QString::fromUtf8("Medir en\nuna foto"));
    button->setIcon(cameraIcon(button->devicePixelRatioF()));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFont(QApplication::font()); // not the form's large bold Arial
    // A click leaves the keyboard focus where it was, so opening the photo window by the button
    // does not in itself cause a focus-out in an input box.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(QString::fromUtf8("Medir en una foto"));
    button->setAccessibleDescription(QString::fromUtf8(
        "Abre una foto de la persona, de lado, para medir sobre ella los tres ángulos"));
    button->setToolTip(button->accessibleDescription());
    button->setGeometry(onPage.translated(page->pos()));
    // The page's position goes negative as it scrolls: a button at y = 300 on a page at y = -100
    // is moved to 200. The button is the context of both connections, so they end with it; the
    // page must live as long.
    const auto follow = [button, page, onPage] { button->move(onPage.topLeft() + page->pos()); };
    QObject::connect(scroller->horizontalScrollBar(), &QScrollBar::valueChanged, button, follow);
    QObject::connect(scroller->verticalScrollBar(), &QScrollBar::valueChanged, button, follow);
    // The page is a sibling in the same viewport and would cover the button if it were stacked
    // above it.
    button->raise();
    return button;
}

// The figure.

PostureSketch::PostureSketch(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("figura"));
    setMinimumSize(200, 240);
    setAccessibleName(QString::fromUtf8("Figura de la postura"));
    setAccessibleDescription(
        QString::fromUtf8("La postura que el modelo calcula con los ángulos medidos"));
}

void PostureSketch::setAngles(const std::optional<kovcore::PhotoAngles> &measured)
{
    angles = measured;
    update();
}

void PostureSketch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!angles) {
        p.setPen(QColor(0x50, 0x50, 0x50));
        p.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                   QString::fromUtf8("La figura aparece cuando los cuatro puntos dan sus "
                                     "ángulos"));
        return;
    }
    // Fixed, like the other two numbers passed below: only the angles and the facing come from the
    // photo, so the sketch shows the posture and not the build of the person entered in the form.
    constexpr double stature = 1.75;
    const kovcore::PostureFigure f
        = kovcore::postureFigure(70, stature, 10, angles->trunk, angles->arm, angles->forearm);
    // Reverses x for a person facing left, so the sketch looks the same way as the photo.
    const double mirror = angles->facing == kovcore::Facing::Right ? 1 : -1;
    // Metres to the widget: the whole person and the object fitted, with a margin.
    const double side = 0.09 * stature;
    // Starts with the feet and the top of the head, then widens to take in the arm, the object and
    // the sides of the head. In the figure y grows upwards, so top is the largest y and bottom the
    // smallest.
    double left = f.heel.x, right = f.toes.x, bottom = f.floor;
    double top = f.headCentre.y + f.headRadius;
    for (const kovcore::FigurePoint q :
         {f.shoulder, f.elbow, f.hands, kovcore::FigurePoint{f.hands.x - side, f.hands.y - side},
          kovcore::FigurePoint{f.hands.x + side, f.hands.y},
          kovcore::FigurePoint{f.headCentre.x - f.headRadius, f.headCentre.y},
          kovcore::FigurePoint{f.headCentre.x + f.headRadius, f.headCentre.y}}) {
        left = std::min(left, q.x);
        right = std::max(right, q.x);
        bottom = std::min(bottom, q.y);
        top = std::max(top, q.y);
    }
    const double margin = 12;
    // The tighter direction decides. In a widget of 200 x 240, a figure 1.0 wide and 1.8 high
    // allows 176 / 1.0 and 216 / 1.8 = 120, so 120 pixels per metre are used.
    const double scale = std::min((width() - 2 * margin) / (right - left),
                                  (height() - 2 * margin) / (top - bottom));
    const double middle = (left + right) / 2;
    // Puts the middle of the bounds at the middle of the widget. The mirror sign must be the same
    // here and in at, or a figure facing left would be shifted off centre.
    const QPointF origin(width() / 2.0 - mirror * middle * scale,
                         height() / 2.0 + (top + bottom) / 2 * scale);
    const auto at = [&](kovcore::FigurePoint q) {
        return origin + QPointF(mirror * q.x * scale, -q.y * scale);
    };
    p.setRenderHint(QPainter::Antialiasing);
    const QColor body(0x3A, 0x3A, 0x3A);
    // Joins the points into one path, so the bends get round joins. thick is a share of the
    // stature: 0.045 at 120 pixels per metre is 0.045 * 1.75 * 120, about 9.5 pixels.
    const auto limb = [&](std::initializer_list<kovcore::FigurePoint> points, double thick) {
        QPainterPath path;
        bool first = true;
        for (const kovcore::FigurePoint &q : points) {
            first ? path.moveTo(at(q)) : path.lineTo(at(q));
            first = false;
        }
        p.setPen(QPen(body, thick * stature * scale, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    };
    p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1));
    p.drawLine(at({left, f.floor}), at({right, f.floor}));
    limb({f.l5s1, f.knee, f.ankle, f.heel, f.toes}, 0.045);
    limb({f.l5s1, f.neck}, 0.075);
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    const double head = f.headRadius * scale;
    p.drawEllipse(at(f.headCentre), head, head);
    limb({f.shoulder, f.elbow}, 0.035);
    limb({f.elbow, f.hands}, 0.03);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0xC8, 0xB0, 0x80));
    // The object hangs below the hands, centred on them. Mirroring swaps the left and right
    // corners and makes the width negative, which normalized puts right.
    p.drawRect(QRectF(at({f.hands.x - side / 2, f.hands.y}),
                      at({f.hands.x + side / 2, f.hands.y - side}))
                   .normalized());
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(QColor(0x80, 0x20, 0x20));
    p.drawEllipse(at(f.l5s1), 4, 4);
}

// The window.

PhotoWindow::PhotoWindow(QWidget *parent, EnterText enterText)
    : QWidget(parent, Qt::Window), enter(std::move(enterText))
{
    // The window flag makes this a window of its own, while the parent still owns it and deletes
    // it.
    setObjectName(QStringLiteral("foto_ventana"));
    setWindowTitle(QString::fromUtf8("Medir en una foto"));
    setAccessibleName(windowTitle());
    setAccessibleDescription(QString::fromUtf8(
        "Cuatro puntos sobre una foto de lado dan los ángulos del tronco, el brazo y el "
        "antebrazo"));

    photoCanvas = new PhotoCanvas(this);
    sketch = new PostureSketch(this);

    status = new QLabel(this);
    status->setObjectName(QStringLiteral("foto_estado_lbl"));
    status->setWordWrap(true);
    status->setAccessibleName(QString::fromUtf8("Estado de la medida"));

    auto *facingLabel = new QLabel(QString::fromUtf8("&Mira hacia:"), this);
    facing = new QComboBox(this);
    facing->setObjectName(QStringLiteral("mira_combo"));
    facing->addItem(QString::fromUtf8("donde están las manos"));
    facing->addItem(QString::fromUtf8("la derecha de la foto"));
    facing->addItem(QString::fromUtf8("la izquierda de la foto"));
    facing->setAccessibleName(QString::fromUtf8("Hacia dónde mira la persona"));
    facingLabel->setBuddy(facing);

    plumb = new QCheckBox(QString::fromUtf8("&Plomada: la cámara estaba inclinada"), this);
    plumb->setObjectName(QStringLiteral("plomada_check"));
    plumb->setAccessibleDescription(QString::fromUtf8(
        "Dos puntos más sobre algo que cuelga a plomo (el marco de una puerta, una columna) "
        "marcan la vertical"));

    inReport = new QCheckBox(QString::fromUtf8("&Incluir la foto en el informe"), this);
    inReport->setObjectName(QStringLiteral("fotoInforme_check"));
    inReport->setChecked(true);
    inReport->setAccessibleDescription(QString::fromUtf8(
        "La foto muestra a un trabajador: el informe la lleva recortada, con los puntos, salvo "
        "que se quite esta marca"));

    anglesShown = new QLabel(this);
    anglesShown->setObjectName(QStringLiteral("angulos_lbl"));
    anglesShown->setTextFormat(Qt::PlainText);
    anglesShown->setAccessibleName(QString::fromUtf8("Ángulos medidos"));

    openButton = new QPushButton(QString::fromUtf8("&Abrir otra foto…"), this);
    openButton->setObjectName(QStringLiteral("abrirFoto_cmdbtn"));
    useButton = new QPushButton(QString::fromUtf8("&Usar estos ángulos"), this);
    useButton->setObjectName(QStringLiteral("usarAngulos_cmdbtn"));
    useButton->setAccessibleDescription(QString::fromUtf8(
        "Escribe los tres ángulos en sus cuadros del formulario, como si se teclearan"));
    closeButton = new QPushButton(QStringLiteral("&Cerrar"), this);
    closeButton->setObjectName(QStringLiteral("cerrarFoto_cmdbtn"));

    auto *side = new QVBoxLayout;
    side->addWidget(status);
    auto *facingRow = new QHBoxLayout;
    facingRow->addWidget(facingLabel);
    facingRow->addWidget(facing, 1);
    side->addLayout(facingRow);
    side->addWidget(plumb);
    side->addWidget(inReport);
    side->addWidget(anglesShown);
    side->addWidget(sketch, 1);
    side->addWidget(openButton);
    side->addWidget(useButton);
    side->addWidget(closeButton);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(photoCanvas, 1);
    layout->addLayout(side);

    // Connected only after the widgets exist: the first addItem already changes the combo's index,
    // and refresh uses the labels, the sketch and the use button.
    connect(photoCanvas, &PhotoCanvas::marksChanged, this, &PhotoWindow::refresh);
    connect(facing, &QComboBox::currentIndexChanged, this, &PhotoWindow::refresh);
    // Goes to the canvas and not to refresh, because the canvas must change its count of marks
    // first; its marksChanged then leads to refresh.
    connect(plumb, &QCheckBox::toggled, photoCanvas, &PhotoCanvas::setPlumbUsed);
    connect(openButton, &QPushButton::clicked, this, &PhotoWindow::askOpenFile);
    connect(useButton, &QPushButton::clicked, this, &PhotoWindow::useAngles);
    // Closing by this button only hides the window, so the photo and its points are there when it
    // is shown again.
    connect(closeButton, &QPushButton::clicked, this, &QWidget::hide);

    // Set by hand because the open button is created before the use button, while Tab is to reach
    // the use button first.
    setTabOrder(photoCanvas, facing);
    setTabOrder(facing, plumb);
    setTabOrder(plumb, inReport);
    setTabOrder(inReport, useButton);
    setTabOrder(useButton, openButton);
    setTabOrder(openButton, closeButton);
    resize(1100, 720);
    // No signal has fired through the connections yet, so this call fills in the first status text
    // and disables the use button.
    refresh();
}

// The usable screen area in device pixels: 1440 x 900 at ratio 2 gives 2880 x 1800. The fixed size
// serves when no screen is known.
QSize PhotoWindow::screenPixels() const
{
    const QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shownOn)
        return {1920, 1200};
    return (QSizeF(shownOn->availableSize()) * shownOn->devicePixelRatio()).toSize();
}

// Returns the problem as text, or nothing on success. If the file cannot be read, it returns
// before touching opened, so the photo and points in use remain.
std::optional<QString> PhotoWindow::openFile(const QString &path)
{
    std::variant<kovreport::Photo, QString> read = kovreport::openPhoto(path, screenPixels());
    if (const QString *problem = std::get_if<QString>(&read))
        return *problem;
    // The same photo again keeps its points; another starts afresh.
    const bool same = opened && opened->sha256 == std::get<kovreport::Photo>(read).sha256;
    // The checksums are compared before this move, which replaces the old photo. setPhoto has to
    // follow even though opened stays in place, since it also discards the scaled copy of the
    // previous photo.
    opened = std::move(std::get<kovreport::Photo>(read));
    photoCanvas->setPhoto(&*opened);
    if (!same)
        photoCanvas->clearMarks();
    setWindowTitle(QString::fromUtf8("Medir en una foto: %1").arg(QFileInfo(path).fileName()));
    // Needed although clearMarks already leads here through marksChanged: when the same photo is
    // opened again, the points stay and no signal is sent.
    refresh();
    return std::nullopt;
}

// False covers both a cancelled dialog and an unreadable file; only the latter brings a warning.
bool PhotoWindow::askOpenFile()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QString::fromUtf8("Abrir una foto"), dialogFolder(QStandardPaths::PicturesLocation),
        QString::fromUtf8("Fotos (*.jpg *.jpeg *.png *.bmp *.webp *.JPG *.JPEG *.PNG *.BMP "
                          "*.WEBP);;Todos los archivos (*)"));
    if (path.isEmpty())
        return false;
    if (const std::optional<QString> problem = openFile(path)) {
        QMessageBox::warning(this, QString::fromUtf8("No se puede abrir la foto"), *problem);
        return false;
    }
    return true;
}

// Gives nothing without an open photo. Otherwise it keeps unfinished work too: a joint not placed
// yet is stored as empty, and no valid measurement is required.
std::optional<kovcase::CasePhoto> PhotoWindow::casePhoto() const
{
    if (!opened)
        return std::nullopt;
    kovcase::CasePhoto kept;
    kept.file = opened->path.toStdString();
    kept.sha256 = opened->sha256.toStdString();
    const PhotoCanvas::Marks &marks = photoCanvas->marks();
    const auto point = [](const std::optional<QPointF> &p) {
        return p ? std::optional(kovcore::ImagePoint{p->x(), p->y()}) : std::nullopt;
    };
    for (int i = 0; i < jointMarkCount; ++i)
        kept.joints[std::size_t(i)] = point(marks[i]);
    const auto &top = marks[int(PhotoMark::PlumbTop)];
    const auto &bottom = marks[int(PhotoMark::PlumbBottom)];
    // The plumb line is kept only if it is in use and has both ends; a single plumb point is left
    // out. The test also makes the two dereferences valid.
    if (photoCanvas->plumbUsed() && top && bottom)
        kept.plumb = kovcore::PlumbLine{*point(top), *point(bottom)};
    kept.facing = facingChosen();
    kept.inReport = inReport->isChecked();
    return kept;
}

// All checks come before the first change to the window: the file must exist, open, and have the
// stored checksum. On any of these failures the photo and points shown stay as they were, and the
// reason is returned.
std::optional<QString> PhotoWindow::restore(const kovcase::CasePhoto &kept)
{
    const QString path = QString::fromStdString(kept.file);
    if (!QFileInfo::exists(path))
        return QString::fromStdString(
            kovcase::photoFoundText(kept, kovcase::comparePhoto(kept, false, {})));
    std::variant<kovreport::Photo, QString> read = kovreport::openPhoto(path, screenPixels());
    if (const QString *problem = std::get_if<QString>(&read))
        return *problem;
    const kovcase::PhotoFound found
        = kovcase::comparePhoto(kept, true, std::get<kovreport::Photo>(read).sha256.toStdString());
    if (found != kovcase::PhotoFound::Same)
        return QString::fromStdString(kovcase::photoFoundText(kept, found));

    opened = std::move(std::get<kovreport::Photo>(read));
    photoCanvas->setPhoto(&*opened);
    PhotoCanvas::Marks marks{};
    for (int i = 0; i < jointMarkCount; ++i)
        if (const std::optional<kovcore::ImagePoint> &p = kept.joints[std::size_t(i)])
            marks[i] = QPointF(p->x, p->y);
    // from is the top point and to the bottom one, as casePhoto wrote them.
    if (kept.plumb) {
        marks[int(PhotoMark::PlumbTop)] = QPointF(kept.plumb->from.x, kept.plumb->from.y);
        marks[int(PhotoMark::PlumbBottom)] = QPointF(kept.plumb->to.x, kept.plumb->to.y);
    }
    // Comes before the new marks so that the canvas already counts the right number of points. The
    // signals from these controls may run refresh with the former points; setMarks below brings
    // the measurement up to date.
    plumb->setChecked(kept.plumb.has_value());
    inReport->setChecked(kept.inReport);
    // The inverse of facingChosen: 0 for no stored choice, 1 for right, 2 for left. The three must
    // match the order in which the constructor adds the items.
    facing->setCurrentIndex(!kept.facing                             ? 0
                            : *kept.facing == kovcore::Facing::Right ? 1
                                                                     : 2);
    photoCanvas->setMarks(marks);
    photoCanvas->setCurrentMark(0);
    setWindowTitle(QString::fromUtf8("Medir en una foto: %1").arg(QFileInfo(path).fileName()));
    refresh();
    return std::nullopt;
}

void PhotoWindow::setInReport(bool include)
{
    inReport->setChecked(include);
}

// No value stands for the first item, where the position of the hands is to decide;
// measurePhotoAngles receives it in that form.
std::optional<kovcore::Facing> PhotoWindow::facingChosen() const
{
    switch (facing->currentIndex()) {
    case 1:
        return kovcore::Facing::Right;
    case 2:
        return kovcore::Facing::Left;
    default:
        return std::nullopt;
    }
}

// Returns an empty measurement, with neither angles nor a problem, while a needed point is
// missing. refresh takes that as the sign to ask for the next point.
kovcore::PhotoMeasurement PhotoWindow::measurement() const
{
    const PhotoCanvas::Marks &marks = photoCanvas->marks();
    kovcore::PhotoPoints points;
    for (int i = 0; i < jointMarkCount; ++i) {
        if (!marks[i])
            return {};
        points[jointOf(i)] = {marks[i]->x(), marks[i]->y()};
    }
    if (photoCanvas->plumbUsed()) {
        const auto &top = marks[int(PhotoMark::PlumbTop)];
        const auto &bottom = marks[int(PhotoMark::PlumbBottom)];
        // With the plumb line switched on, both its points are required even if all the joints are
        // placed; otherwise the angles would for a while be taken from the photo's own vertical.
        if (!top || !bottom)
            return {};
        points.plumb = kovcore::PlumbLine{{top->x(), top->y()}, {bottom->x(), bottom->y()}};
    }
    return kovcore::measurePhotoAngles(points, facingChosen());
}

// Gives the three texts together or none, in the order of photoAngleFields, which useAngles relies
// on to pair each text with its field.
std::optional<std::array<std::string, 3>> PhotoWindow::anglesToEnter() const
{
    const kovcore::PhotoMeasurement m = measurement();
    if (!m.angles)
        return std::nullopt;
    std::array<std::string, 3> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const kovcore::Field field = kovcore::photoAngleFields[i];
        texts[i] = angleEntryText(field, kovcore::measuredAngle(*m.angles, field));
    }
    return texts;
}

// Without angles nothing is entered and the window stays open. Otherwise the texts go one by one
// to the callback given to the constructor, and the window is hidden after the last.
bool PhotoWindow::useAngles()
{
    const std::optional<std::array<std::string, 3>> texts = anglesToEnter();
    if (!texts)
        return false;
    for (std::size_t i = 0; i < texts->size(); ++i)
        enter(kovcore::photoAngleFields[i], (*texts)[i]);
    hide();
    return true;
}

QString PhotoWindow::statusText() const
{
    return status->text();
}

QString PhotoWindow::anglesText() const
{
    return anglesShown->text();
}

// Recomputes everything from the current state and keeps nothing between calls, so it can run
// after any change, even twice in a row.
void PhotoWindow::refresh()
{
    const kovcore::PhotoMeasurement m = measurement();
    photoCanvas->setAngles(m.angles);
    sketch->setAngles(m.angles);
    useButton->setEnabled(m.angles.has_value());

    QString says;
    // The order of the tests matters: without a photo the measurement is empty too, and the last
    // branch would ask for a click on a photo that is not there.
    if (!opened) {
        says = QString::fromUtf8("Abra una foto de la persona tomada de lado.");
    } else if (m.problem) {
        says = qText(kovcore::photoProblemText(*m.problem));
    } else if (m.angles) {
        says = QString::fromUtf8("Arrastre un punto para moverlo, o elíjalo con Tab y muévalo "
                                 "con las flechas.");
    } else {
        // Names the first missing point, in the order in which clicks on the canvas fill them, so
        // the text tells what the next click will place.
        for (int i = 0; i < photoCanvas->markCount(); ++i) {
            if (!photoCanvas->marks()[i]) {
                says = QString::fromUtf8("Haga clic en: %1.")
                           .arg(photoMarkName(static_cast<PhotoMark>(i)));
                break;
            }
        }
    }
    status->setText(says);
    status->setAccessibleDescription(says);

    QStringList lines;
    // One line per angle, with a dash while there is no value, so the label keeps its number of
    // lines as angles come and go.
    for (const kovcore::Field field : kovcore::photoAngleFields) {
        const QString value
            = m.angles ? qText(angleEntryText(field, kovcore::measuredAngle(*m.angles, field)))
                             + QString::fromUtf8("°")
                       : QString::fromUtf8("—");
        lines << QString::fromUtf8("%1: %2").arg(qText(kovcore::ruleFor(field).shortName), value);
    }
    anglesShown->setText(lines.join(QLatin1Char('\n')));
    anglesShown->setAccessibleDescription(anglesShown->text());
}

} // namespace kovforms
