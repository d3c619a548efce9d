// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The photo window: a side photo of the worker, four points placed on it by hand (and a plumb
// line where the camera was tilted), the three angles the model's measuring rule gives for
// them, drawn live, and the posture figure for those angles beside it. "Usar estos ángulos"
// hands the angles to the form, which enters them into its boxes as if typed and left.
#pragma once

#include "case/photo.hpp"
#include "entry/fields.hpp"
#include "report/photo_file.hpp"
#include "model/photo_angles.hpp"

#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace kovforms {

// The points the user places, in the order they are asked for: the four joints, then the
// plumb line's two ends when there is one.
enum class PhotoMark { L5S1, Shoulder, Elbow, Hands, PlumbTop, PlumbBottom };
inline constexpr int photoMarkCount = 6;
inline constexpr int jointMarkCount = 4;

QString photoMarkName(PhotoMark mark);

// The photo with its points: placed by a click, moved by dragging, or from the keyboard, Tab
// from point to point and the arrows to nudge the current one (one pixel on the screen, ten
// with Shift); a magnifier follows the pointer. Points are kept in the upright photo's pixels.
class PhotoCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit PhotoCanvas(QWidget *parent = nullptr);

    void setPhoto(const kovreport::Photo *photo); // nullptr: none; the points are kept
    const kovreport::Photo *photo() const { return shownPhoto; }

    using Marks = std::array<std::optional<QPointF>, photoMarkCount>;
    const Marks &marks() const { return points; }
    void setMarks(const Marks &marks);
    void clearMarks();
    void setPlumbUsed(bool used);
    bool plumbUsed() const { return withPlumb; }
    int markCount() const { return withPlumb ? photoMarkCount : jointMarkCount; }
    int currentMark() const { return current; }
    void setCurrentMark(int index);
    // The angles to draw beside the joints; nothing while they cannot be measured.
    void setAngles(const std::optional<kovcore::PhotoAngles> &angles);

    // Where a point of the photo shows on the widget, and the other way round.
    QPointF toWidget(const QPointF &photoPoint) const;
    QPointF toPhoto(const QPointF &widgetPoint) const;
    QRectF photoArea() const; // the photo's place on the widget
    QString markDescription(int index) const; // its position, for a screen reader

Q_SIGNALS:
    void marksChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void place(int index, const QPointF &photoPoint);
    int markNear(const QPointF &widgetPoint) const;
    int firstUnplaced() const;
    void paintMagnifier(QPainter &painter) const;
    void tellCurrent();

    const kovreport::Photo *shownPhoto = nullptr;
    Marks points;
    bool withPlumb = false;
    int current = 0;
    int dragged = -1;
    std::optional<QPointF> pointer; // where the magnifier looks, while over the photo
    std::optional<kovcore::PhotoAngles> angles;
    QPixmap view; // the photo scaled to its place, made again when the widget is resized
};

// The model's posture figure for the measured angles, drawn facing as the person does.
class PostureSketch : public QWidget
{
    Q_OBJECT

public:
    explicit PostureSketch(QWidget *parent = nullptr);
    void setAngles(const std::optional<kovcore::PhotoAngles> &angles);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<kovcore::PhotoAngles> angles;
};

class PhotoWindow : public QWidget
{
    Q_OBJECT

public:
    // Enters a text into the box of a field as if typed there and left.
    using EnterText = std::function<void(kovcore::Field, const std::string &)>;
    PhotoWindow(QWidget *parent, EnterText enterText);

    // Opens the photo; on failure the reason, and the window keeps what it had.
    std::optional<QString> openFile(const QString &path);
    // Asks the user for a photo and opens it, or says why it cannot; true once one is open.
    bool askOpenFile();
    // The photo and its points as the case keeps them; nothing while no photo is open.
    std::optional<kovcase::CasePhoto> casePhoto() const;
    // A case's photo again, with its points, the facing and the plumb line as they were kept:
    // only when the file is there with the same bytes. Otherwise what the user is told, and the
    // window keeps what it had.
    std::optional<QString> restore(const kovcase::CasePhoto &kept);
    // Whether the report shows the photo (the window's check box, which Datos de la evaluación
    // also sets).
    void setInReport(bool include);
    const std::optional<kovreport::Photo> &photo() const { return opened; }
    PhotoCanvas *canvas() const { return photoCanvas; }
    std::optional<kovcore::Facing> facingChosen() const;
    kovcore::PhotoMeasurement measurement() const;
    // What "Usar estos ángulos" writes into each angle's box; nothing while there are no angles.
    std::optional<std::array<std::string, 3>> anglesToEnter() const;
    // Writes them and hides the window; false, and nothing written, without angles.
    bool useAngles();
    // The texts the window shows about the points, for its tests and for a screen reader.
    QString statusText() const;
    QString anglesText() const;

private:
    void refresh();
    QSize screenPixels() const; // what a photo is read to fit

    EnterText enter;
    std::optional<kovreport::Photo> opened;
    PhotoCanvas *photoCanvas = nullptr;
    PostureSketch *sketch = nullptr;
    QLabel *status = nullptr;
    QLabel *anglesShown = nullptr;
    QComboBox *facing = nullptr;
    QCheckBox *plumb = nullptr;
    QCheckBox *inReport = nullptr;
    QPushButton *openButton = nullptr;
    QPushButton *useButton = nullptr;
    QPushButton *closeButton = nullptr;
};

// The form's button for the photo window: over the scrolling page, at `onPage` of it, moving
// with it, yet none of its controls; it takes no focus, the menu entry does its work from the
// keyboard.
QAbstractButton *makePhotoButton(QScrollArea *scroller, QWidget *page, const QRect &onPage);

// The text an angle is entered into its field's box as (kovcore::photoAngleText).
std::string angleEntryText(kovcore::Field field, double degrees);

} // namespace kovforms
