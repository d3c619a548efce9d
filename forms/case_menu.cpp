// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "forms/case_menu.hpp"

#include "case/listed_rows.hpp"
#include "case/rows.hpp"
#include "forms/case_details_dialog.hpp"
#include "forms/case_view.hpp"
#include "forms/controls.hpp"
#include "forms/file_dialogs.hpp"
#include "forms/screen_reader.hpp"
#include "model/case_text.hpp"
#include "model/criterion.hpp"
#include "model/result.hpp"
#include "report/report.hpp"
#include "sheets/cases.hpp"
#include "sheets/columns.hpp"
#include "sheets/memory_io.hpp"
#include "sheets/sheet.hpp"

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTime>
#include <QVBoxLayout>

namespace kovforms {

namespace {

QString qText(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

// A view need not end in a zero byte, so its size goes along with the pointer. The overload above
// serves values that are already a std::string.
QString qText(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString footer(int page, int pages)
{
    return qText(kovcore::footerText(kovreport::programVersion().toStdString(), page, pages));
}

// A sheet's file read a piece at a time, never held whole.
class FileSource : public kovsheets::ByteSource
{
public:
    // Only a reference is kept: the caller opens the QFile and declares it before the source, so
    // that it outlives the reading.
    explicit FileSource(QFile &opened) : file(opened) {}
    // QFile's own result is passed on as it is: the bytes read, which may be fewer than asked, 0
    // at the end of the file, or -1 on an error.
    std::ptrdiff_t read(char *buffer, std::size_t size) override
    {
        return static_cast<std::ptrdiff_t>(file.read(buffer, static_cast<qint64>(size)));
    }

private:
    QFile &file;
};

std::string sheetName(const QString &path)
{
    return QFileInfo(path).fileName().toStdString();
}

// What the list of rows shows of a row's result: the form's figure and the verdict, or why
// there is none.
void resultCells(std::optional<double> force, std::string_view reason, QString &figure,
                 QString &verdict)
{
    // The test is whether there is a figure, not its size: a force of 0 still gets a figure and a
    // verdict. Without one the figure is left blank and the verdict column carries the reason.
    if (force) {
        figure = qText(kovcore::forceFigure(*force));
        verdict = qText(kovcore::verdictFor(*force).text);
    } else {
        figure.clear();
        verdict = qText(reason);
    }
}

// The rows of a sheet as Abrir caso lists them, each cell's text made as it is shown.
class ListedRowsModel : public QAbstractTableModel
{
public:
    // The model refers to the caller's rows without copying them, so they must stay alive and
    // unchanged while a view uses it. askOpenCase keeps them in a local declared before its
    // dialog.
    ListedRowsModel(const kovcase::ListedRows &listed, QObject *parent)
        : QAbstractTableModel(parent), rows(listed)
    {
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The table is flat. A valid parent is one of its cells, which has no rows below it, so
        // only the root index answers with the size.
        return parent.isValid() ? 0 : static_cast<int>(rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : 4;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Roles other than the text get an empty value, which leaves alignment, colours and the
        // rest to the view's defaults.
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const auto row = static_cast<std::size_t>(index.row());
        switch (index.column()) {
        case 0:
            return qText(rows.task(row));
        case 1:
            return qText(rows.date(row));
        // Columns 2 and 3 come from the same call: it fills both texts and the column picks one,
        // the figure for 2 and the verdict for 3.
        default:
            QString figure, verdict;
            resultCells(rows.force(row), rows.reason(row), figure, verdict);
            return index.column() == 2 ? figure : verdict;
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The row headings are left to Qt, which numbers them from 1: they count the rows of the
        // list and are not read from the sheet.
        if (orientation == Qt::Vertical || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        const QString names[] = {QStringLiteral("Tarea"), QStringLiteral("Fecha"),
                                 QStringLiteral("Fuerza (kg)"), QString::fromUtf8("Conclusión")};
        // The bounds guard the array access. The 4 here, the four names and columnCount must
        // change together, as must the cases in data().
        return section >= 0 && section < 4 ? names[section] : QVariant();
    }

private:
    const kovcase::ListedRows &rows;
};

// A sheet's bytes as a case sheet, or why they are not one.
kovcore::Expected<kovsheets::CaseSheet, QString> caseSheet(const QByteArray &bytes,
                                                           const QString &path)
{
    kovsheets::MemorySource source(bytes.toStdString());
    kovcore::Expected<kovsheets::CaseSheet> sheet
        = kovsheets::readCaseSheet(source, QFileInfo(path).fileName().toStdString());
    if (!sheet)
        return kovcore::unexpected(qText(sheet.error()));
    // Moved, not copied: the sheet passes into a result of another type, whose error is a QString.
    return std::move(*sheet);
}

kovcore::Expected<QByteArray, QString> readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return kovcore::unexpected(file.errorString());
    return file.readAll();
}

} // namespace

// The window is the parent of this object, of the bar and of the status line. The window's
// controls must exist before this runs, because the loop below shifts only the children it finds;
// one added later has to allow for the bar itself.
CaseMenu::CaseMenu(CaseView &caseView, kovcase::CaseDocument &caseDocument)
    : QObject(caseView.caseWindow()), view(caseView), window(caseView.caseWindow()),
      document(caseDocument), bar(new QMenuBar(window)), status(new Notice("estado_lbl", window))
{
    bar->setObjectName(QStringLiteral("menu_bar"));
    bar->setFont(QApplication::font()); // not the form's large bold Arial

    // The handler may be a member function or a lambda. Each connection has this object as its
    // context, so it ends when the menu object goes. An empty key sequence, as `{}` gives, leaves
    // the action without a shortcut.
    const auto add = [this](QMenu *menu, const char *name, const QString &text,
                            const QKeySequence &keys, auto handler) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        if (!keys.isEmpty())
            action->setShortcut(keys);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };

    QMenu *file = bar->addMenu(QStringLiteral("&Archivo"));
    file->setObjectName(QStringLiteral("archivo_menu"));
    add(file, "nuevo_action", QStringLiteral("&Nuevo caso"), QKeySequence::New, &CaseMenu::newCase);
    add(file, "abrir_action", QString::fromUtf8("&Abrir caso…"), QKeySequence::Open,
        &CaseMenu::askOpenCase);
    // The result of askSaveToSheet matters to mayLeaveCase, which must know whether the case was
    // saved. From the menu there is nothing more to do with it.
    add(file, "guardar_action", QString::fromUtf8("&Guardar en hoja…"), QKeySequence::Save,
        [this] { askSaveToSheet(); });
    QAction *photo = file->addAction(QString::fromUtf8("&Medir en una foto…"));
    photo->setObjectName(QStringLiteral("foto_action"));
    connect(photo, &QAction::triggered, this, [this] { view.measureOnPhoto(); });
    file->addSeparator();
    QAction *detailsAction = file->addAction(QString::fromUtf8("&Datos de la evaluación…"));
    detailsAction->setObjectName(QStringLiteral("datos_action"));
    connect(detailsAction, &QAction::triggered, this, [this] { askDetails(); });
    add(file, "exportar_action", QString::fromUtf8("&Exportar informe PDF…"), {},
        &CaseMenu::askExportPdf);
    add(file, "imprimir_action", QString::fromUtf8("&Imprimir…"), QKeySequence::Print,
        &CaseMenu::print);
    file->addSeparator();
    QAction *quit = file->addAction(QStringLiteral("&Terminar"));
    quit->setObjectName(QStringLiteral("terminar_action"));
    // The window is asked to close, instead of the application to quit, so its close event is sent
    // just as when the user closes it by other means.
    connect(quit, &QAction::triggered, window, &QWidget::close);

    QMenu *edit = bar->addMenu(QString::fromUtf8("&Edición"));
    edit->setObjectName(QStringLiteral("edicion_menu"));
    add(edit, "copiar_action", QStringLiteral("&Copiar informe"), {}, &CaseMenu::copyReport);

    QMenu *help = bar->addMenu(QStringLiteral("A&yuda"));
    help->setObjectName(QStringLiteral("ayuda_menu"));
    add(help, "metodo_action", QString::fromUtf8("&Método y criterios…"),
        QKeySequence::HelpContents, &CaseMenu::showMethod);
    add(help, "acerca_action", QStringLiteral("&Acerca de kov"), {}, &CaseMenu::showAbout);
    // A screen reader names an open menu by its accessible name, which Qt leaves empty.
    for (QMenu *menu : {file, edit, help})
        menu->setAccessibleName(menu->title().remove(u'&'));

    // The bar spans the window's top whatever its width; the layout's controls keep their
    // places in the client area below it.
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint); // the form sets its own sizes
    layout->setMenuBar(bar);
    // Only direct children are moved, since deeper ones follow their parents. With a client top of
    // 24, a control at y 40 goes to y 64. The bar is left out because the layout places it, and
    // the status line because it has no place yet.
    const QPoint below(0, clientTop(window));
    for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child != bar && child != status)
            child->move(child->pos() + below);

    // A line of plain text under the page, as a status bar has it, heard as it changes.
    status->setFrameStyle(QFrame::NoFrame);
    status->setAutoFillBackground(false);
    status->setForegroundRole(QPalette::WindowText);
    status->setFont(QApplication::font());
    status->setWordWrap(false);
}

// The constructor gives this line its look but no position and no place in the layout; that is
// left to the caller. The window owns it.
QWidget *CaseMenu::statusLine() const
{
    return status;
}

// Two saves to one sheet within the same minute give the same text. Hiding and showing the line
// makes it appear anew even then, where setting an equal text alone would change nothing.
void CaseMenu::tellStatus(const QString &text)
{
    // Hidden first: its showing is what a screen reader announces.
    status->hide();
    status->setText(text);
    status->show();
}

void CaseMenu::setDetails(const kovcore::CaseDetails &details)
{
    document.setDetails(details);
}

// Although const, this acts on the view. The order matters: the text being typed is committed
// first, as it may put the result out of date, then the result is brought up to date, and only
// then is the document read.
kovcore::ReportCase CaseMenu::currentCase() const
{
    view.commitFocusedBox();
    view.recalculateIfOutOfDate(); // the screen says what the report or the sheet will
    return document.reportCase();
}

// The full page that the PDF, the printing and the copied text share. The photo is asked for after
// pageWithoutPhoto has committed the focused box. Each call may read the origin sheet again, so a
// caller that needs the page several times should hold on to it, as print() does.
kovcore::ReportPage CaseMenu::currentPage() const
{
    kovcore::ReportPage page = pageWithoutPhoto();
    kovcore::attachPhoto(page, view.casePhoto());
    return page;
}

kovcore::ReportPage CaseMenu::pageWithoutPhoto() const
{
    const kovcore::ReportCase current = currentCase();
    // The versions are the sheet's, as it stands now: the row the case came from or was saved as
    // among them, marked when the case is still that row.
    const std::optional<kovcase::RowOrigin> &origin = document.origin();
    // The other versions are an addition to the report and not a condition for it. Without an
    // origin or a task name, or when the sheet cannot be opened or read, the page is made of the
    // current case alone and no error is reported.
    if (!origin || current.details.task.empty())
        return kovcore::reportPage(current, {}, std::nullopt);
    const QString path = QString::fromStdString(origin->sheet);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return kovcore::reportPage(current, {}, std::nullopt); // no sheet to compare with
    FileSource source(file);
    // The origin is passed only while the document says the case is still that row. Otherwise no
    // row is named, so an edited case is not taken for the one in the sheet.
    const kovcore::Expected<kovcase::TaskVersions> versions = kovcase::taskVersions(
        source, sheetName(path), current.details.task,
        document.isOrigin() ? origin : std::nullopt);
    if (!versions)
        return kovcore::reportPage(current, {}, std::nullopt);
    return kovcore::reportPage(current, versions->cases, versions->shown);
}

void CaseMenu::paintPage(QPainter &painter, const QRectF &paper) const
{
    // Only the first page is painted. The index counts from 0 and the footer from 1, so page 0 of
    // a report of two pages is labelled as page 1 of 2.
    const kovreport::CasePages pages(painter, paper, currentPage());
    pages.paint(0, footer(1, pages.count()));
}

QString CaseMenu::reportText() const
{
    return qText(kovcore::plainText(currentPage()));
}

kovreport::Written CaseMenu::exportPdf(const QString &path)
{
    kovreport::Written written = kovreport::writeCasePdf(path, currentPage());
    // Only a finished export marks the case as kept. After a failure the document and keptPhoto
    // stay as they were, so mayLeaveCase still asks about unsaved work.
    if (written) {
        // No row is passed, unlike in saveToSheet: a PDF is not a row that the case could have
        // come from.
        document.kept();
        keptPhoto = view.casePhoto();
        tellStatus(QString::fromUtf8("Informe exportado a «%1» a las %2.")
                       .arg(QDir::toNativeSeparators(path),
                            QTime::currentTime().toString(QStringLiteral("HH:mm"))));
    }
    return written;
}

// Turns a row into what openRow needs to load it: the content, the photo, and the row number and
// hash that will identify it as the case's origin.
CaseMenu::SheetRow CaseMenu::sheetRow(const kovsheets::CaseRow &row)
{
    SheetRow r;
    kovcase::CaseContent content = kovcase::contentOf(row);
    r.details = std::move(content.details);
    r.texts = std::move(content.texts);
    r.row = row.row;
    r.hash = kovcase::rowHash(row);
    r.photo = kovcase::photoOf(row);
    // Read from r.details, because content.details has been moved from by now.
    r.task = qText(r.details.task);
    r.date = qText(r.details.date);
    // The stored force counts only when the row is marked as computed. Otherwise it is ignored,
    // and the row's notes appear as the reason in place of a verdict.
    resultCells(row.outcome.computed ? std::optional<double>(row.outcome.force) : std::nullopt,
                row.outcome.notes, r.force, r.verdict);
    return r;
}

// Holds every row in full, with its texts and photo, so its memory grows with the sheet.
// askOpenCase goes through listSheet and listedRow instead, which convert only the chosen row.
kovcore::Expected<std::vector<CaseMenu::SheetRow>, QString>
CaseMenu::readSheet(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return kovcore::unexpected(file.errorString());
    FileSource source(file);
    kovsheets::CaseSheet sheet;
    std::vector<SheetRow> rows;
    // The callback collects rows while the sheet is being read. If the reading fails partway, the
    // rows gathered so far are dropped and only the error is returned. `sheet` is there because
    // the call asks for it; the result is made from the rows alone.
    const kovcore::Expected<void> read = kovsheets::forEachCaseRow(
        source, sheetName(path), sheet,
        [&rows](kovsheets::CaseRow &row) { rows.push_back(sheetRow(row)); });
    if (!read)
        return kovcore::unexpected(qText(read.error()));
    return rows;
}

// The file and its source are locals and are gone on return, so the list has no open file behind
// it. That is why listedRow takes the path again.
kovcore::Expected<kovcase::ListedRows, QString> CaseMenu::listSheet(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return kovcore::unexpected(file.errorString());
    FileSource source(file);
    kovcore::Expected<kovcase::ListedRows> listed = kovcase::ListedRows::read(source, sheetName(path));
    if (!listed)
        return kovcore::unexpected(qText(listed.error()));
    return std::move(*listed);
}

// `i` is a position in `rows`, counted from 0, and not a row number of the sheet. The file is
// opened afresh and may have changed or vanished since it was listed, so the caller must be ready
// for an error here too.
kovcore::Expected<CaseMenu::SheetRow, QString>
CaseMenu::listedRow(const QString &path, const kovcase::ListedRows &rows, std::size_t i)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return kovcore::unexpected(file.errorString());
    FileSource source(file);
    const kovcore::Expected<kovsheets::CaseRow> row = rows.reread(source, sheetName(path), i);
    if (!row)
        return kovcore::unexpected(qText(row.error()));
    return sheetRow(*row);
}

// With no extension, "casos" becomes "casos.csv"; a name that has one, such as "casos.txt", is
// kept as it was chosen.
QString CaseMenu::sheetFileName(const QString &chosen)
{
    return QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".csv") : chosen;
}

// Appends the case to an existing sheet or starts a new one, and returns the reason when it
// cannot. `leftOut` may be null; otherwise it receives the columns the sheet lacks. It is filled
// before the writing, so it means something only when the save succeeds.
kovreport::Written CaseMenu::saveToSheet(const QString &path, QStringList *leftOut)
{
    // A spreadsheet program's own file is no sheet kov writes, whether it exists or not.
    const std::string name = QFileInfo(path).fileName().toStdString();
    // An empty kind means the name is not that of a workbook. The check comes before
    // currentCase(), so a refused name leaves the form untouched.
    if (const std::string kind = kovsheets::workbookKindByName(name); !kind.empty())
        return kovcore::unexpected(qText(kovsheets::notATextSheet(name, kind)));
    const kovcore::ReportCase current = currentCase();
    // A box never visited counts as 0 in the form's result, but its row would be read with the
    // box's text: the sheet would not say what the form computed. So it is visited first.
    QStringList unvisited;
    // currentCase() has already asked the view to commit the box in use. All the remaining ones
    // are gathered before refusing, so that one message names every box still to be visited.
    for (const kovcore::Field field : kovcore::allFields)
        if (!current.entries[kovcore::indexOf(field)].committed)
            unvisited << qText(kovcore::ruleFor(field).accessibleName);
    if (!unvisited.isEmpty())
        return kovcore::unexpected(
            QString::fromUtf8("hay cuadros sin confirmar, que el cálculo cuenta como 0 (%1); "
                              "pase por ellos antes de guardar")
                .arg(unvisited.join(QStringLiteral(", "))));
    kovsheets::CaseCells cells
        = kovcase::cellsOf({current.details, kovcase::typedTexts(current.entries)});
    kovcase::addPhotoCells(view.casePhoto(), cells);
    QByteArray bytes;
    if (QFileInfo::exists(path)) {
        // The old sheet is read and parsed before anything is written. A sheet that cannot be
        // understood ends the save here with the file untouched, as the message in askSaveToSheet
        // tells the user.
        const kovcore::Expected<QByteArray, QString> old = readWhole(path);
        if (!old)
            return kovcore::unexpected(old.error());
        const kovcore::Expected<kovsheets::CaseSheet, QString> sheet = caseSheet(*old, path);
        if (!sheet)
            return kovcore::unexpected(sheet.error());
        std::vector<std::string> unplaced;
        // The new row is laid out for the columns this sheet has. Values with no column to go to
        // are reported by name in `unplaced`; they do not stop the save.
        const std::string row = kovsheets::rowToAppend(*sheet, cells, &unplaced);
        if (leftOut)
            for (const std::string &column : unplaced)
                leftOut->append(qText(column));
        // The old bytes stay in front exactly as they were read. The parsed sheet only guides the
        // new row and is not written back, so existing rows are not reformatted.
        bytes = *old + QByteArray::fromStdString(row);
    } else {
        bytes = QByteArray::fromStdString(kovsheets::newCaseSheet(cells));
    }
    // The whole content is written each time, even for one row more. On failure the function
    // returns before the case is marked as kept, so it still counts as unsaved.
    if (kovreport::Written written
        = kovreport::writeWhole(path,
                                [&bytes](QIODevice &file) -> kovreport::Written {
                                    file.write(bytes);
                                    return {}; // a short write is caught by writeWhole
                                });
        !written)
        return written;
    // The case is now the sheet's last row, as it reads back.
    const kovcore::Expected<kovsheets::CaseSheet, QString> now = caseSheet(bytes, path);
    if (now && !now->rows.empty()) {
        // The number and hash come from the parsed row, the same way sheetRow takes them when a
        // case is opened, and not from the cells in memory. Both routes thus describe an origin
        // alike.
        const kovsheets::CaseRow &row = now->rows.back();
        document.kept(kovcase::RowOrigin{path.toStdString(), row.row, kovcase::rowHash(row)});
    } else {
        // The file is already written at this point, so bytes that do not parse again are no
        // failure of the save: the case is kept, only without a row to point to.
        document.kept();
    }
    // The photo as saved becomes the mark that mayLeaveCase compares with, since
    // document.changed() is not the only thing it looks at.
    keptPhoto = view.casePhoto();
    lastSheet = path;
    tellStatus(QString::fromUtf8("Caso guardado en «%1» a las %2.")
                   .arg(QDir::toNativeSeparators(path),
                        QTime::currentTime().toString(QStringLiteral("HH:mm"))));
    return {};
}

// Returns true when the current case may be replaced: nothing has changed, the user discards the
// changes, or saves them with success. The box in use is committed first, so that text still being
// typed counts as a change.
bool CaseMenu::mayLeaveCase()
{
    view.commitFocusedBox();
    // Points placed or moved on the case's photo are work lost too.
    if (!document.changed() && view.casePhoto() == keptPhoto)
        return true;
    QMessageBox ask(QMessageBox::Question, QStringLiteral("kov"),
                    QString::fromUtf8("¿Guardar los cambios del caso?"), QMessageBox::NoButton,
                    window);
    ask.setObjectName(QStringLiteral("guardar_cambios_dlg"));
    ask.setInformativeText(QString::fromUtf8(
        "Lo escrito desde que se guardó, exportó o imprimió por última vez se perderá si no "
        "lo guarda."));
    QPushButton *save = ask.addButton(QStringLiteral("Guardar"), QMessageBox::AcceptRole);
    QPushButton *discard
        = ask.addButton(QStringLiteral("No guardar"), QMessageBox::DestructiveRole);
    QPushButton *cancel = ask.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    ask.setDefaultButton(save);
    ask.setEscapeButton(cancel);
    // The value exec() returns is of no use with custom buttons, so the choice is read from
    // clickedButton(). Escape counts as Cancelar, which ends in the final `return false`.
    ask.exec();
    window->activateWindow(); // the focus back in the form, whatever comes next
    if (ask.clickedButton() == discard)
        return true;
    if (ask.clickedButton() == save)
        return askSaveToSheet();
    return false;
}

void CaseMenu::newCase()
{
    if (!mayLeaveCase())
        return;
    document.reset();
    status->clear();
    view.showWholeCase();
    // With no photo on record, one placed later differs from keptPhoto, and mayLeaveCase will ask
    // about it.
    keptPhoto.reset();
}

// Replaces the current case without asking, so callers go through mayLeaveCase first. The document
// is filled before the view shows it, and the photo is restored last.
void CaseMenu::openRow(const QString &sheet, const SheetRow &row)
{
    document.open({row.details, row.texts}, {sheet.toStdString(), row.row, row.hash});
    lastSheet = sheet;
    status->clear();
    view.showWholeCase();
    // The points go back over the photo they were placed on, if it is still the same; else the
    // user is told which photo and why, without holding the window up.
    if (row.photo)
        if (const std::optional<QString> problem = view.restorePhoto(*row.photo)) {
            // open() returns at once, so the box cannot be a local: it lives on the heap and
            // deletes itself when closed.
            auto *note = new QMessageBox(QMessageBox::Information, QStringLiteral("Abrir caso"),
                                         *problem, QMessageBox::Ok, window);
            note->setObjectName(QStringLiteral("fotoCaso_msg"));
            note->setAttribute(Qt::WA_DeleteOnClose);
            note->open();
        }
    // Taken from the view and not from the row: if the photo could not be restored, the mark is
    // what the view really has, and the case just opened does not count as changed.
    keptPhoto = view.casePhoto();
}

void CaseMenu::askOpenCase()
{
    if (!mayLeaveCase())
        return;
    const QString path = QFileDialog::getOpenFileName(
        window, QStringLiteral("Abrir caso"), lastSheet.isEmpty() ? dialogFolder() : lastSheet,
        QString::fromUtf8("Hojas de cálculo (*.csv *.txt);;Todos los archivos (*)"));
    if (path.isEmpty())
        return;
    const auto cannotRead = [this, &path](const QString &why) {
        QMessageBox::warning(window, QStringLiteral("Abrir caso"),
                             QString::fromUtf8("No se pudo leer «%1»: %2").arg(path, why));
    };
    const kovcore::Expected<kovcase::ListedRows, QString> read = listSheet(path);
    if (!read) {
        cannotRead(read.error());
        return;
    }
    const kovcase::ListedRows &rows = *read;
    if (rows.size() == 0) {
        QMessageBox::information(window, QStringLiteral("Abrir caso"),
                                 QString::fromUtf8("La hoja «%1» no tiene filas.").arg(path));
        return;
    }

    // Declared after `read`, so the dialog, its table and the model are destroyed before the rows
    // the model refers to.
    QDialog chooser(window);
    chooser.setWindowTitle(QStringLiteral("Abrir caso"));
    // Each cell made as it is shown, from the list's few bytes a row.
    auto *table = new QTableView(&chooser);
    table->setModel(new ListedRowsModel(rows, table));
    table->setObjectName(QStringLiteral("filas_tbl"));
    table->setAccessibleName(QStringLiteral("Filas de la hoja"));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false); // the arrows move among the rows, Tab on to the buttons
    heardWholeOnFocus(table);
    table->horizontalHeader()->setStretchLastSection(true);
    table->resizeColumnsToContents();
    // The last row starts out selected; it is where saveToSheet puts a new case. Five rows give
    // index 4. The check for an empty sheet above keeps this from being -1.
    table->selectRow(static_cast<int>(rows.size()) - 1);
    auto *buttons
        = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, &chooser);
    buttons->button(QDialogButtonBox::Open)->setText(QStringLiteral("Abrir"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, &chooser, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &chooser, &QDialog::reject);
    connect(table, &QTableView::doubleClicked, &chooser, &QDialog::accept);
    auto *layout = new QVBoxLayout(&chooser);
    layout->addWidget(table);
    layout->addWidget(buttons);
    fitToScreen(&chooser, QSize(640, 360));
    // Accepting is not enough: currentIndex() has row -1 when no row is current, and that must not
    // reach the cast to an unsigned index below.
    if (chooser.exec() != QDialog::Accepted || table->currentIndex().row() < 0)
        return;
    // The model shows the rows in the list's own order with no sorting in between, so the table's
    // row number serves directly as the index into `rows`.
    const kovcore::Expected<SheetRow, QString> chosen
        = listedRow(path, rows, static_cast<std::size_t>(table->currentIndex().row()));
    if (!chosen) {
        cannotRead(chosen.error());
        return;
    }
    openRow(path, *chosen);
}

// True only when the case has been written. Cancelling either dialog gives false, as does a failed
// write, and mayLeaveCase relies on this to avoid dropping unsaved work.
bool CaseMenu::askSaveToSheet()
{
    if (!detailsGivenOrAsked())
        return false;
    QString path = QFileDialog::getSaveFileName(
        window, QStringLiteral("Guardar en hoja"),
        lastSheet.isEmpty() ? QDir(dialogFolder()).filePath(QStringLiteral("casos.csv"))
                            : lastSheet,
        QString::fromUtf8("Hojas de cálculo (*.csv);;Todos los archivos (*)"), nullptr,
        QFileDialog::DontConfirmOverwrite); // an existing sheet gets a row more, not replaced
    if (path.isEmpty())
        return false;
    // The extension is completed after the dialog, so the final name may be that of a sheet that
    // exists. It then gets a row more, like one chosen directly.
    path = sheetFileName(path);
    QStringList leftOut;
    if (const kovreport::Written saved = saveToSheet(path, &leftOut); !saved) {
        QMessageBox::warning(window, QStringLiteral("Guardar en hoja"),
                             QString::fromUtf8("No se pudo guardar en «%1»: %2. La hoja queda "
                                               "como estaba.")
                                 .arg(path, saved.error()));
        return false;
    }
    // Missing columns are told after the fact and the result is still true: the row is in the
    // sheet and the case counts as saved, without those values.
    if (!leftOut.isEmpty())
        QMessageBox::information(
            window, QStringLiteral("Guardar en hoja"),
            QString::fromUtf8("Se guardó el caso en «%1», pero la hoja no tiene columnas para: "
                              "%2. Esos datos no se guardaron.")
                .arg(path, leftOut.join(QStringLiteral(", "))));
    return true;
}

bool CaseMenu::askDetails()
{
    const std::optional<kovcase::CasePhoto> photo = view.casePhoto();
    // The check box is shown only for a case with a photo. Without one the dialog gets nothing
    // here and photoInReport() returns nothing, so the view's setting is not touched below.
    CaseDetailsDialog dialog(document.details(), window,
                             photo ? std::optional(photo->inReport) : std::nullopt);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    setDetails(dialog.details());
    if (const std::optional<bool> include = dialog.photoInReport())
        view.setPhotoInReport(*include);
    return true;
}

bool CaseMenu::detailsGivenOrAsked()
{
    // The dialog opens only if the document says the details have not been asked for yet. False
    // means the user cancelled it, and the saving, exporting, printing or copying that called this
    // stops.
    return document.detailsAsked() || askDetails();
}

void CaseMenu::askExportPdf()
{
    if (!detailsGivenOrAsked())
        return;
    const QString task = kovreport::fileNameFrom(qText(document.details().task));
    // A task that leaves no usable file name falls back to "informe", so the dialog never proposes
    // a bare ".pdf".
    const QString suggested
        = (task.isEmpty() ? QStringLiteral("informe") : task) + QStringLiteral(".pdf");
    QString path = QFileDialog::getSaveFileName(window, QStringLiteral("Exportar informe PDF"),
                                                QDir(dialogFolder()).filePath(suggested),
                                                QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    // "caso" becomes "caso.pdf", while "caso.PDF" stays as it is because the comparison ignores
    // case.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    if (const kovreport::Written exported = exportPdf(path); !exported)
        QMessageBox::warning(window, QStringLiteral("Exportar informe PDF"),
                             QString::fromUtf8("No se pudo escribir «%1»: %2. No se ha escrito "
                                               "nada.")
                                 .arg(path, exported.error()));
}

void CaseMenu::print()
{
    if (!detailsGivenOrAsked())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // Together with the zero margins, this puts the origin at the corner of the sheet of paper.
    // paintCase is given the whole paper rectangle, so both must agree.
    printer.setFullPage(true);
    // Printing to a file proposes this name: it may hold no "/".
    const std::string &task = document.details().task;
    printer.setDocName(kovreport::fileNameFrom(QString::fromUtf8("Evaluación L5/S1")
                                               + (task.empty() ? QString()
                                                               : QStringLiteral(" - ") + qText(task))));
    QPrintPreviewDialog preview(&printer, window);
    preview.setWindowTitle(QString::fromUtf8("Imprimir: vista previa"));
    keepPrintWithinReach(&preview);
    // Built once, before the preview opens. The preview asks for painting again whenever it is
    // refreshed, and each time it gets this same page without the sheet being read anew. The
    // lambda refers to it, which holds because exec() does not return until the preview ends.
    const kovcore::ReportPage page = currentPage();
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&page](QPrinter *target) {
        QPainter painter(target);
        kovreport::paintCase(*target, painter, target->paperRect(QPrinter::DevicePixel), page);
    });
    if (preview.exec() == QDialog::Accepted) { // printed, not closed
        document.kept();
        keptPhoto = view.casePhoto();
    }
}

// Unlike exporting or printing, copying does not mark the case as kept: mayLeaveCase still asks
// about its changes.
void CaseMenu::copyReport()
{
    if (!detailsGivenOrAsked())
        return;
    QGuiApplication::clipboard()->setText(reportText());
}

void CaseMenu::showMethod()
{
    // The texts come from a report page of the current case, so this box and the report share
    // their wording. No versions or photo are added, and the details are not asked for first.
    const kovcore::ReportPage page = kovcore::reportPage(currentCase());
    QString text = qText(page.method) + QStringLiteral("\n\n");
    // The three texts go in with a single arg() call, which replaces the marks in one pass: a "%2"
    // within a name would not be taken for a mark.
    for (const kovcore::ReportPage::CriterionRow &row : page.criteria)
        text += QStringLiteral("• %1: %2. %3.\n")
                    .arg(qText(row.name), qText(row.limit), qText(row.source));
    text += QStringLiteral("\n") + qText(page.stricter);
    QMessageBox box(QMessageBox::Information, QString::fromUtf8("Método y criterios"),
                    qText(page.methodTitle), QMessageBox::Ok, window);
    box.setInformativeText(text);
    box.exec();
}

void CaseMenu::showAbout()
{
    QMessageBox box(window);
    box.setWindowTitle(QStringLiteral("Acerca de kov"));
    box.setIcon(QMessageBox::Information);
    box.setText(QStringLiteral("kov %1").arg(kovreport::programVersion()));
    // qVersion() gives the version of the Qt library in use at run time, which may differ from the
    // one the program was built with.
    box.setInformativeText(
        QString::fromUtf8(
            "Fuerza de compresión del disco L5/S1 al levantar o sostener una carga.\n\n"
            "kov se distribuye con la licencia MIT.\n"
            "Usa Qt %1, con la licencia GNU LGPL versión 3.")
            .arg(QString::fromLatin1(qVersion())));
    QPushButton *qt = box.addButton(QStringLiteral("Acerca de &Qt"), QMessageBox::HelpRole);
    box.setEscapeButton(box.addButton(QMessageBox::Ok)); // Escape closes it, as every dialog
    box.exec();
    // Any button closes the box, so Qt's own dialog opens after it and not on top of it.
    if (box.clickedButton() == qt)
        QApplication::aboutQt();
}

} // namespace kovforms
