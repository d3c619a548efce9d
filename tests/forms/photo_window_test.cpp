// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "forms/photo_window.hpp"

#include "forms/assessment_form.hpp"
#include "forms/case_details_dialog.hpp"
#include "forms/case_menu.hpp"
#include "report/photo_file.hpp"
#include "model/figure.hpp"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTransform>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// Each point of the drawn person is a dot of a colour of its own, found again on the screen as a
// person would find it: joints red, green, blue and magenta; the plumb line's ends yellow and
// cyan.
const QColor dotColours[kovforms::photoMarkCount] = {Qt::red,     Qt::green,  Qt::blue,
                                                     Qt::magenta, Qt::yellow, Qt::cyan};

struct Pose
{
    double trunk, arm, forearm;
    kovcore::Facing facing;
    double roll; // the camera's, degrees clockwise on the photo; a door frame is drawn with it
};

// A side photo of the model's own posture figure: a light wall, a door frame hanging plumb,
// the body in dark grey, and the four points (and the frame's two) as coloured dots.
QImage drawnPhoto(const Pose &pose, QSize size = {2400, 1800})
{
    const kovcore::PostureFigure f
        = kovcore::postureFigure(70, 1.75, 10, pose.trunk, pose.arm, pose.forearm);
    const double perMetre = 800;
    const QPointF disc(size.width() / 2.0, size.height() * 0.55);
    const double r = pose.roll * std::numbers::pi / 180;
    const auto at = [&](kovcore::FigurePoint q) {
        const double x = (pose.facing == kovcore::Facing::Right ? q.x : -q.x) * perMetre;
        const double y = -q.y * perMetre;
        return disc + QPointF(x * std::cos(r) - y * std::sin(r), x * std::sin(r) + y * std::cos(r));
    };
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xD8, 0xD4, 0xCC));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const kovcore::FigurePoint frameTop{-0.6, 0.9}, frameBottom{-0.6, -0.5};
    p.setPen(QPen(QColor(0x8A, 0x6A, 0x40), 30));
    p.drawLine(at(frameTop), at(frameBottom));
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 40, Qt::SolidLine, Qt::RoundCap));
    p.drawPolyline(QPolygonF{at(f.l5s1), at(f.knee), at(f.ankle), at(f.toes)});
    p.drawLine(at(f.l5s1), at(f.neck));
    p.drawEllipse(at(f.headCentre), f.headRadius * perMetre, f.headRadius * perMetre);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 26, Qt::SolidLine, Qt::RoundCap));
    p.drawPolyline(QPolygonF{at(f.shoulder), at(f.elbow), at(f.hands)});
    const kovcore::FigurePoint dots[] = {f.l5s1, f.shoulder, f.elbow, f.hands, frameTop,
                                         frameBottom};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < kovforms::photoMarkCount; ++i) {
        p.setBrush(dotColours[i]);
        p.drawEllipse(at(dots[i]), 30, 30);
    }
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 92);
    return bytes;
}

// The JPEG a phone held sideways writes: the pixels as the sensor read them, a quarter turn
// anticlockwise of the scene, and an EXIF orientation (6) saying to turn them clockwise.
QByteArray turnedJpeg(const QImage &upright)
{
    const QByteArray stored = encoded(upright.transformed(QTransform().rotate(-90)), "JPG");
    QByteArray tiff("MM\0\x2A\0\0\0\x08", 8);
    tiff += QByteArray("\0\x01", 2);                         // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12); // Orientation, SHORT, 6
    tiff += QByteArray(4, '\0');                             // no next directory
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xFF\xE1", 2);
    const int length = int(exif.size()) + 2;
    app1 += char(length >> 8);
    app1 += char(length & 0xFF);
    app1 += exif;
    return stored.left(2) + app1 + stored.mid(2);
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Where each coloured dot shows on the canvas, from its pixels: the centre of those of its
// colour.
std::array<std::optional<QPointF>, kovforms::photoMarkCount> dotsOnScreen(QWidget *canvas)
{
    const QImage shot = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = shot.devicePixelRatio();
    std::array<QPointF, kovforms::photoMarkCount> sums{};
    std::array<int, kovforms::photoMarkCount> counts{};
    for (int y = 0; y < shot.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            const bool hi[3] = {r > 190, g > 190, b > 190};
            const bool lo[3] = {r < 70, g < 70, b < 70};
            for (int i = 0; i < kovforms::photoMarkCount; ++i) {
                const QColor c = dotColours[i];
                const bool want[3] = {c.red() == 255, c.green() == 255, c.blue() == 255};
                bool match = true;
                for (int k = 0; k < 3; ++k)
                    match = match && (want[k] ? hi[k] : lo[k]);
                if (match) {
                    sums[i] += QPointF(x + 0.5, y + 0.5) / ratio;
                    ++counts[i];
                }
            }
        }
    }
    std::array<std::optional<QPointF>, kovforms::photoMarkCount> found;
    for (int i = 0; i < kovforms::photoMarkCount; ++i)
        if (counts[i] > 4)
            found[i] = sums[i] / counts[i];
    return found;
}

// A case's photo as Guardar would keep it: the file, its hash (empty when it cannot be read)
// and the points.
kovcase::CasePhoto keptPhoto(const QString &path,
                             const std::array<std::optional<kovcore::ImagePoint>, 4> &joints)
{
    kovcase::CasePhoto kept;
    kept.file = QFileInfo(path).absoluteFilePath().toStdString();
    const auto opened = kovreport::openPhoto(path, {800, 600});
    if (const auto *photo = std::get_if<kovreport::Photo>(&opened))
        kept.sha256 = photo->sha256.toStdString();
    kept.joints = joints;
    return kept;
}

double screenLength(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

class PhotoWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void clicked_dots_give_the_drawn_angles_data();
    void clicked_dots_give_the_drawn_angles();
    void a_bad_file_says_why_and_changes_nothing_data();
    void a_bad_file_says_why_and_changes_nothing();
    void points_are_moved_by_dragging_and_by_the_keyboard();
    void each_point_is_heard_by_name_and_position();
    void used_angles_go_into_the_boxes_as_typed();
    void points_on_each_other_give_no_angles_and_write_nothing();
    void the_same_photo_again_keeps_its_points();
    void the_form_has_the_menu_entry_and_the_button();
    void a_saved_case_opens_with_its_points_on_its_photo();
    void datos_de_la_evaluacion_says_whether_the_report_shows_the_photo();

private:
    QString fixture(const QString &name, const QByteArray &bytes);
    kovforms::PhotoWindow *openWindow(const QString &path);

    QTemporaryDir dir;
    kovforms::PhotoWindow *window = nullptr;
    std::vector<std::pair<kovcore::Field, std::string>> entered;
};

void PhotoWindowTest::init()
{
    QVERIFY(dir.isValid());
    entered.clear();
    window = new kovforms::PhotoWindow(nullptr, [this](kovcore::Field f, const std::string &t) {
        entered.emplace_back(f, t);
    });
}

void PhotoWindowTest::cleanup()
{
    delete window;
    window = nullptr;
}

QString PhotoWindowTest::fixture(const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    if (!write(path, bytes))
        return {};
    return path;
}

kovforms::PhotoWindow *PhotoWindowTest::openWindow(const QString &path)
{
    if (const std::optional<QString> problem = window->openFile(path)) {
        qWarning("%s", qPrintable(*problem));
        return nullptr;
    }
    window->resize(1100, 720);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    return window;
}

void PhotoWindowTest::clicked_dots_give_the_drawn_angles_data()
{
    QTest::addColumn<QString>("format"); // "exif": a JPEG turned as a phone held sideways writes
    QTest::addColumn<double>("trunk");
    QTest::addColumn<double>("arm");
    QTest::addColumn<double>("forearm");
    QTest::addColumn<bool>("facesRight");
    QTest::addColumn<double>("roll");

    QTest::newRow("jpeg facing right") << u"JPG"_s << 30.0 << 30.0 << 90.0 << true << 0.0;
    QTest::newRow("jpeg facing left") << u"JPG"_s << 20.0 << 60.0 << 120.0 << false << 0.0;
    QTest::newRow("jpeg with exif turn") << u"exif"_s << 35.0 << 45.0 << 100.0 << true << 0.0;
    QTest::newRow("png tilted camera, plumb line") << u"PNG"_s << 25.0 << 40.0 << 80.0 << false
                                                   << 8.0;
    QTest::newRow("webp") << u"WEBP"_s << 15.0 << 20.0 << 70.0 << true << 0.0;
    QTest::newRow("bmp tilted the other way") << u"BMP"_s << 40.0 << 90.0 << 150.0 << true
                                              << -6.0;
}

// A photo drawn from the figure, each dot found on the screen and clicked: the angles come
// back as drawn, within what placing each point to the nearest screen pixel allows. Both ends
// of a segment L pixels long are within a pixel of their dots, so its angle is within
// asin(2 / L).
void PhotoWindowTest::clicked_dots_give_the_drawn_angles()
{
    QFETCH(QString, format);
    QFETCH(double, trunk);
    QFETCH(double, arm);
    QFETCH(double, forearm);
    QFETCH(bool, facesRight);
    QFETCH(double, roll);
    const Pose pose{trunk, arm, forearm,
                    facesRight ? kovcore::Facing::Right : kovcore::Facing::Left, roll};
    const QImage upright = drawnPhoto(pose);
    const QByteArray bytes = format == u"exif"_s ? turnedJpeg(upright)
                                                  : encoded(upright, qPrintable(format));
    const QString path = fixture(u"persona."_s + (format == u"exif"_s ? u"JPG"_s : format), bytes);
    QVERIFY(openWindow(path));
    QCOMPARE(window->photo()->upright, upright.size());

    kovforms::PhotoCanvas *canvas = window->canvas();
    const auto dots = dotsOnScreen(canvas);
    const bool plumb = roll != 0;
    window->findChild<QCheckBox *>(u"plomada_check"_s)->setChecked(plumb);
    for (int i = 0; i < canvas->markCount(); ++i) {
        QVERIFY2(dots[i], qPrintable(kovforms::photoMarkName(kovforms::PhotoMark(i))));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, dots[i]->toPoint());
    }

    const kovcore::PhotoMeasurement m = window->measurement();
    QVERIFY2(m.angles, m.problem ? kovcore::photoProblemText(*m.problem).data() : "no angles");
    const double bound[] = {std::asin(2 / screenLength(*dots[0], *dots[1])),
                            std::asin(2 / screenLength(*dots[1], *dots[2])),
                            std::asin(2 / screenLength(*dots[2], *dots[3]))};
    const double degrees = 180 / std::numbers::pi;
    QVERIFY2(std::abs(m.angles->trunk - trunk) <= bound[0] * degrees,
             qPrintable(u"tronco %1"_s.arg(m.angles->trunk)));
    QVERIFY2(std::abs(m.angles->arm - arm) <= bound[1] * degrees,
             qPrintable(u"brazo %1"_s.arg(m.angles->arm)));
    QVERIFY2(std::abs(m.angles->forearm - forearm) <= bound[2] * degrees,
             qPrintable(u"antebrazo %1"_s.arg(m.angles->forearm)));
    QCOMPARE(m.angles->facing, pose.facing); // inferred from the hands
    QVERIFY(window->anglesText().contains(u"Ángulo del tronco: "_s));
}

void PhotoWindowTest::a_bad_file_says_why_and_changes_nothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // null: no file at all
    QTest::addColumn<QString>("saying");

    const QByteArray jpeg = encoded(drawnPhoto({20, 30, 90, kovcore::Facing::Right, 0}), "JPG");
    // A PNG whose header says 30 000 × 30 000 pixels, and the first bytes of its data.
    const auto be32 = [](quint32 v) {
        return QByteArray(1, char(v >> 24)) + char((v >> 16) & 0xFF) + char((v >> 8) & 0xFF)
               + char(v & 0xFF);
    };
    const auto crc32 = [](const QByteArray &bytes) {
        quint32 crc = 0xFFFFFFFF;
        for (const char c : bytes) {
            crc ^= quint8(c);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
        }
        return ~crc;
    };
    const QByteArray header
        = QByteArray("IHDR") + be32(30000) + be32(30000) + QByteArray("\x08\x02\0\0\0", 5);
    const QByteArray data("IDAT\x78\x9c", 6);
    const QByteArray huge = QByteArray("\x89PNG\r\n\x1a\n", 8) + be32(13) + header
                            + be32(crc32(header)) + be32(2) + data + be32(crc32(data));
    QByteArray heic(4, '\0');
    heic += "ftypheic";
    heic += QByteArray(200, 'x');

    QTest::newRow("cut short") << u"cortada.jpg"_s << jpeg.left(jpeg.size() / 2)
                               << u"incompleta"_s;
    QTest::newRow("corrupt") << u"danada.jpg"_s << QByteArray("\xFF\xD8\xFF\xE0garbage", 11)
                             << u"dañada"_s;
    QTest::newRow("empty") << u"vacia.jpg"_s << QByteArray("") << u"está vacío"_s;
    QTest::newRow("text named jpg") << u"notas.jpg"_s << QByteArray("Fotos del lunes\n")
                                    << u"no es una foto que kov sepa abrir"_s;
    QTest::newRow("header claiming 30000 x 30000") << u"enorme.png"_s << huge
                                                   << u"30000 × 30000"_s;
    QTest::newRow("missing") << u"no-esta.jpg"_s << QByteArray() << u"No se encuentra"_s;
    QTest::newRow("heic") << u"IMG_0001.HEIC"_s << heic << u"heif-convert"_s;
    QTest::newRow("heic named jpg") << u"IMG_0002.jpg"_s << heic << u"HEIC"_s;
    QTest::newRow("raw") << u"DSC_0001.NEF"_s << QByteArray("MM\0*raw", 7) << u"RAW"_s;
}

void PhotoWindowTest::a_bad_file_says_why_and_changes_nothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, saying);

    // A photo open with its points placed and angles measured.
    const QString good = fixture(u"buena.jpg"_s,
                                 encoded(drawnPhoto({20, 30, 90, kovcore::Facing::Right, 0}),
                                         "JPG"));
    QVERIFY(openWindow(good));
    kovforms::PhotoCanvas::Marks marks{};
    marks[0] = QPointF(1200, 990);
    marks[1] = QPointF(1300, 600);
    marks[2] = QPointF(1500, 800);
    marks[3] = QPointF(1700, 700);
    window->canvas()->setMarks(marks);
    const QByteArray hash = window->photo()->sha256;
    const QString anglesBefore = window->anglesText();

    const QString path = bytes.isNull() ? dir.filePath(name) : fixture(name, bytes);
    const std::optional<QString> problem = window->openFile(path);
    QVERIFY(problem);
    QVERIFY2(problem->contains(saying), qPrintable(*problem));
    QVERIFY2(problem->contains(name), qPrintable(*problem)); // names the file
    QCOMPARE(window->photo()->sha256, hash);
    QCOMPARE(window->canvas()->marks(), marks);
    QCOMPARE(window->anglesText(), anglesBefore);
    QVERIFY(entered.empty());
}

void PhotoWindowTest::points_are_moved_by_dragging_and_by_the_keyboard()
{
    QVERIFY(openWindow(fixture(u"foto.png"_s,
                               encoded(drawnPhoto({20, 30, 90, kovcore::Facing::Right, 0}),
                                       "PNG"))));
    kovforms::PhotoCanvas *canvas = window->canvas();
    const QRectF area = canvas->photoArea();
    const double photoPerScreen = window->photo()->upright.width() / area.width();

    // Dragged: pressed on the point, moved, let go.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(300, 300));
    const QPointF placed = *canvas->marks()[0];
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(301, 300));
    QMouseEvent move(QEvent::MouseMove, QPointF(340, 280), canvas->mapToGlobal(QPointF(340, 280)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(340, 280));
    QCOMPARE(*canvas->marks()[0], canvas->toPhoto(QPointF(340, 280)));
    QVERIFY(*canvas->marks()[0] != placed);
    QVERIFY(!canvas->marks()[1]); // the drag placed nothing else

    // From the keyboard: Tab to the canvas reaches the first point, Tab goes on to the next.
    canvas->setFocus(Qt::TabFocusReason);
    QCOMPARE(canvas->currentMark(), 0);
    const QPointF before = *canvas->marks()[0];
    QTest::keyClick(canvas, Qt::Key_Right);
    QCOMPARE(canvas->marks()[0]->x(), before.x() + photoPerScreen);
    QTest::keyClick(canvas, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(canvas->marks()[0]->y(), before.y() - 10 * photoPerScreen);
    QTest::keyClick(canvas, Qt::Key_Tab);
    QCOMPARE(canvas->currentMark(), 1);
    // A point not placed yet starts in the middle of the photo at the first arrow.
    QTest::keyClick(canvas, Qt::Key_Down);
    QCOMPARE(*canvas->marks()[1], QPointF(window->photo()->upright.width() / 2.0,
                                          window->photo()->upright.height() / 2.0));
    // Never past the photo's edge.
    QTest::keyClick(canvas, Qt::Key_Tab);
    for (int i = 0; i < 400; ++i)
        QTest::keyClick(canvas, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(canvas->marks()[2]->x(), 0.0);
    // Past the last point, Tab leaves the photo for the next control.
    QTest::keyClick(canvas, Qt::Key_Tab);
    QCOMPARE(canvas->currentMark(), 3);
    QTest::keyClick(canvas, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->findChild<QComboBox *>(u"mira_combo"_s));
}

void PhotoWindowTest::each_point_is_heard_by_name_and_position()
{
    QVERIFY(openWindow(fixture(u"foto.jpg"_s,
                               encoded(drawnPhoto({20, 30, 90, kovcore::Facing::Right, 0}),
                                       "JPG"))));
    kovforms::PhotoCanvas *canvas = window->canvas();
    kovforms::PhotoCanvas::Marks marks{};
    marks[1] = QPointF(1234.4, 567.6);
    canvas->setMarks(marks);
    QAccessibleInterface *photo = QAccessible::queryAccessibleInterface(canvas);
    QVERIFY(photo);
    QCOMPARE(photo->childCount(), 4);
    const QStringList names{u"L5/S1 (cadera)"_s, u"Hombro"_s, u"Codo"_s, u"Manos"_s};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(photo->child(i)->text(QAccessible::Name), names[i]);
        // Each point is found below the photo, in its window, as a screen reader walks up.
        QCOMPARE(photo->child(i)->parent(), photo);
        QCOMPARE(photo->child(i)->window(), window->windowHandle());
        QCOMPARE(photo->child(i)->childCount(), 0);
    }
    QCOMPARE(photo->child(1)->text(QAccessible::Description),
             u"en x 1234, y 568 píxeles de la foto"_s);
    QCOMPARE(photo->child(0)->text(QAccessible::Description), u"sin colocar"_s);
    QVERIFY(photo->child(1)->rect().contains(canvas->mapToGlobal(
        canvas->toWidget(*marks[1]).toPoint())));
    // The plumb line's ends are heard once it is asked for.
    window->findChild<QCheckBox *>(u"plomada_check"_s)->setChecked(true);
    QCOMPARE(photo->childCount(), 6);
    QCOMPARE(photo->child(5)->text(QAccessible::Name), u"Plomada, abajo"_s);
    // The current point is the focused child.
    canvas->setFocus(Qt::TabFocusReason);
    QTest::keyClick(canvas, Qt::Key_Tab);
    QCOMPARE(photo->focusChild(), photo->child(1));
    QVERIFY(photo->child(1)->state().focused);
}

void PhotoWindowTest::used_angles_go_into_the_boxes_as_typed()
{
    auto *form = new AssessmentForm;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    delete window;
    window = new kovforms::PhotoWindow(
        form, [form](kovcore::Field f, const std::string &t) { form->enterText(f, t); });
    QVERIFY(openWindow(fixture(u"foto.jpg"_s,
                               encoded(drawnPhoto({20, 30, 90, kovcore::Facing::Right, 0}),
                                       "JPG"))));
    // Leaning back 5.3° (the trunk's box holds it to its least), the arm at 63.46°, the forearm
    // at 90.6° (a whole-degree box: 91).
    const auto along = [](QPointF from, double degrees, bool fromUp, double length) {
        const double r = degrees * std::numbers::pi / 180;
        return from + QPointF(std::sin(r), fromUp ? -std::cos(r) : std::cos(r)) * length;
    };
    kovforms::PhotoCanvas::Marks marks{};
    marks[0] = QPointF(1000, 1000);
    marks[1] = along(*marks[0], -5.3, true, 400);
    marks[2] = along(*marks[1], 63.46, false, 330);
    marks[3] = along(*marks[2], 90.6, false, 330);
    window->canvas()->setMarks(marks);
    window->findChild<QComboBox *>(u"mira_combo"_s)->setCurrentIndex(1); // right, as said
    QVERIFY(window->findChild<QPushButton *>(u"usarAngulos_cmdbtn"_s)->isEnabled());
    QTest::mouseClick(window->findChild<QPushButton *>(u"usarAngulos_cmdbtn"_s), Qt::LeftButton);
    QVERIFY(!window->isVisible());

    const auto boxText = [form](const char *name) {
        return form->findChild<QLineEdit *>(QLatin1String(name))->text();
    };
    QCOMPARE(boxText("angtronco_txtbox"), u"1"_s); // -5.3 held to the lower bound, and marked
    QVERIFY(form->findChild<QLineEdit *>(u"angtronco_txtbox"_s)->toolTip().contains(u"-5.3"_s));
    QCOMPARE(boxText("angbrazo_txtbox"), u"63.5"_s);
    QCOMPARE(boxText("angantbrazo_txtbox"), u"91"_s);
    const kovcore::CaseEntries &entries = form->caseEntries();
    QVERIFY(entries[kovcore::indexOf(kovcore::Field::ArmAngle)].committed);
    QCOMPARE(entries[kovcore::indexOf(kovcore::Field::ForearmAngle)].outcome,
             kovcore::CommitOutcome::Kept);
    // The other boxes are as they were: never visited.
    QVERIFY(!entries[kovcore::indexOf(kovcore::Field::BodyWeight)].committed);
    delete form; // and the window with it
    window = nullptr;
}

void PhotoWindowTest::points_on_each_other_give_no_angles_and_write_nothing()
{
    QVERIFY(openWindow(fixture(u"foto.jpg"_s,
                               encoded(drawnPhoto({20, 30, 90, kovcore::Facing::Right, 0}),
                                       "JPG"))));
    kovforms::PhotoCanvas *canvas = window->canvas();
    for (const QPoint click : {QPoint(300, 300), QPoint(320, 200), QPoint(320, 200)})
        QTest::mouseClick(canvas, Qt::LeftButton, {}, click);
    // The third click took the second point, on which it fell, rather than placing the elbow:
    // the elbow is placed on the shoulder directly.
    kovforms::PhotoCanvas::Marks marks = canvas->marks();
    QVERIFY(!marks[2]);
    marks[2] = marks[1];
    marks[3] = QPointF(1500, 700);
    canvas->setMarks(marks);
    QVERIFY(!window->measurement().angles);
    QVERIFY(window->statusText().contains(u"no hay ángulo del brazo"_s));
    QVERIFY(!window->findChild<QPushButton *>(u"usarAngulos_cmdbtn"_s)->isEnabled());
    QVERIFY(!window->useAngles());
    QVERIFY(entered.empty());
}

void PhotoWindowTest::the_same_photo_again_keeps_its_points()
{
    const QImage image = drawnPhoto({20, 30, 90, kovcore::Facing::Right, 0});
    const QString first = fixture(u"a.png"_s, encoded(image, "PNG"));
    QVERIFY(openWindow(first));
    kovforms::PhotoCanvas::Marks marks{};
    marks[0] = QPointF(10, 20);
    window->canvas()->setMarks(marks);
    // The same bytes under another name: the same photo.
    QVERIFY(!window->openFile(fixture(u"copia.png"_s, encoded(image, "PNG"))));
    QCOMPARE(window->canvas()->marks(), marks);
    // Another photo starts with no points.
    QVERIFY(!window->openFile(
        fixture(u"b.png"_s, encoded(drawnPhoto({40, 30, 90, kovcore::Facing::Left, 0}), "PNG"))));
    QVERIFY(!window->canvas()->marks()[0]);
}

void PhotoWindowTest::the_form_has_the_menu_entry_and_the_button()
{
    auto *form = new AssessmentForm;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    auto *action = form->findChild<QAction *>(u"foto_action"_s);
    QVERIFY(action);
    QCOMPARE(action->text(), u"&Medir en una foto…"_s);
    auto *button = form->findChild<QAbstractButton *>(u"foto_cmdbtn"_s);
    QVERIFY(button);
    QCOMPARE(button->focusPolicy(), Qt::NoFocus); // the focus cycle stays as it was
    QVERIFY(!button->accessibleName().isEmpty());
    // Beside the picture, clear of it and of the boxes.
    const auto onScreen = [](const QWidget *w) {
        return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    };
    const QRect at = onScreen(button);
    QVERIFY(!at.intersects(onScreen(form->findChild<QWidget *>(u"Frame1"_s))));
    QVERIFY(!at.intersects(onScreen(form->findChild<QWidget *>(u"peso_txtbox"_s))));
    QVERIFY(at.left() > onScreen(form->findChild<QWidget *>(u"peso_txtbox"_s)).right());
    QVERIFY(at.right() < onScreen(form->findChild<QWidget *>(u"Frame1"_s)).left());
    delete form;
}

// Guardar en hoja keeps the photo's name, hash and points in the case's row; Abrir caso puts
// the points back over the photo while it is the same file, and says which photo and why when
// it has changed or gone.
void PhotoWindowTest::a_saved_case_opens_with_its_points_on_its_photo()
{
    const QString photoPath = fixture(u"obra.jpg"_s,
                                      encoded(drawnPhoto({25, 40, 95, kovcore::Facing::Left, 0}),
                                              "JPG"));
    kovcase::CasePhoto kept = keptPhoto(photoPath, {kovcore::ImagePoint{1200, 990},
                                                    kovcore::ImagePoint{1090, 640},
                                                    kovcore::ImagePoint{950, 820},
                                                    kovcore::ImagePoint{800, 700}});
    QVERIFY(!kept.sha256.empty());
    kept.facing = kovcore::Facing::Left;

    auto *form = new AssessmentForm;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(!form->restorePhoto(kept));
    QCOMPARE(form->casePhoto(), kept);
    const std::array<std::string, kovcore::fieldCount> texts{"70", "1.75", "10", "25", "40", "95"};
    for (const kovcore::Field field : kovcore::allFields)
        form->enterText(field, texts[kovcore::indexOf(field)]);
    const QString sheet = dir.filePath(u"casos.csv"_s);
    QVERIFY(form->caseMenu()->saveToSheet(sheet));

    const auto read = form->caseMenu()->readSheet(sheet);
    QVERIFY(read);
    const std::vector<kovforms::CaseMenu::SheetRow> &rows = *read;
    QCOMPARE(rows.size(), std::size_t(1));
    QCOMPARE(rows[0].photo, kept);

    // A new case has no photo; the saved one opened again has its points on its photo, and
    // nothing to tell.
    form->caseMenu()->openRow(sheet, {});
    QVERIFY(!form->casePhoto());
    form->caseMenu()->openRow(sheet, rows[0]);
    QCOMPARE(form->casePhoto(), kept);
    QVERIFY(!form->findChild<QMessageBox *>(u"fotoCaso_msg"_s));

    // Nothing to lose as it was opened; a point moved since is, and leaving the case asks.
    QVERIFY(form->caseMenu()->mayLeaveCase());
    auto *photos = form->findChild<kovforms::PhotoWindow *>();
    QVERIFY(photos);
    kovforms::PhotoCanvas::Marks moved = photos->canvas()->marks();
    moved[1] = QPointF(1100, 650);
    photos->canvas()->setMarks(moved);
    bool asked = false;
    QTimer::singleShot(0, form, [form, &asked] {
        auto *ask = form->findChild<QMessageBox *>(u"guardar_cambios_dlg"_s);
        asked = ask != nullptr;
        if (ask)
            ask->reject(); // Cancelar
    });
    QVERIFY(!form->caseMenu()->mayLeaveCase());
    QVERIFY(asked);
    moved[1] = QPointF(1090, 640);
    photos->canvas()->setMarks(moved);
    QVERIFY(form->caseMenu()->mayLeaveCase()); // back where it was kept

    // The photo edited since: its points are not put on it, and the user is told.
    QVERIFY(write(photoPath, encoded(drawnPhoto({25, 40, 95, kovcore::Facing::Left, 3}), "JPG")));
    form->caseMenu()->openRow(sheet, rows[0]);
    auto *note = form->findChild<QMessageBox *>(u"fotoCaso_msg"_s);
    QVERIFY(note);
    QVERIFY2(note->text().contains(u"«obra.jpg» ha cambiado"_s), qPrintable(note->text()));
    QVERIFY(!form->casePhoto());
    // The angles are the case's own, as saved.
    QCOMPARE(form->findChild<QLineEdit *>(u"angtronco_txtbox"_s)->text(), u"25"_s);
    delete note;

    // The photo gone: said with its name and where it was.
    QVERIFY(QFile::remove(photoPath));
    form->caseMenu()->openRow(sheet, rows[0]);
    note = form->findChild<QMessageBox *>(u"fotoCaso_msg"_s);
    QVERIFY(note);
    QVERIFY2(note->text().contains(u"No se encuentra la foto «obra.jpg»"_s), qPrintable(note->text()));
    delete form;
}

// The photo shows a worker: Datos de la evaluación offers, for a case with a photo, whether its
// report shows it, on by default; left out, the report and its copied text leave it out.
void PhotoWindowTest::datos_de_la_evaluacion_says_whether_the_report_shows_the_photo()
{
    kovforms::CaseDetailsDialog without({});
    QVERIFY(!without.findChild<QCheckBox *>(u"fotoInforme_check"_s));
    QVERIFY(!without.photoInReport());
    kovforms::CaseDetailsDialog with({}, nullptr, true);
    auto *box = with.findChild<QCheckBox *>(u"fotoInforme_check"_s);
    QVERIFY(box);
    QCOMPARE(box->text(), u"Incluir la foto en el informe"_s);
    QVERIFY(box->isChecked());
    box->setChecked(false);
    QCOMPARE(with.photoInReport(), std::optional<bool>(false));

    const QString photoPath = fixture(u"turno.jpg"_s,
                                      encoded(drawnPhoto({25, 40, 95, kovcore::Facing::Right, 0}),
                                              "JPG"));
    const kovcase::CasePhoto kept = keptPhoto(photoPath, {kovcore::ImagePoint{1200, 990},
                                                          kovcore::ImagePoint{1300, 640},
                                                          kovcore::ImagePoint{1450, 820},
                                                          kovcore::ImagePoint{1600, 700}});
    QVERIFY(!kept.sha256.empty());
    auto *form = new AssessmentForm;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(!form->restorePhoto(kept));
    QVERIFY(form->caseMenu()->reportText().contains(u"«turno.jpg»"_s));
    form->setPhotoInReport(false);
    QVERIFY(!form->casePhoto()->inReport);
    QVERIFY(!form->caseMenu()->currentPage().photo);
    QVERIFY(!form->caseMenu()->reportText().contains(u"turno.jpg"_s));
    QVERIFY(!form->findChild<QCheckBox *>(u"fotoInforme_check"_s)->isChecked()); // the window's
    delete form;
}

QTEST_MAIN(PhotoWindowTest)
#include "photo_window_test.moc"
