// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "forms/case_menu.hpp"

#include "case/document.hpp"
#include "forms/assessment_form.hpp"
#include "forms/case_details_dialog.hpp"
#include "forms/controls.hpp"
#include "forms/screen_reader.hpp"
#include "model/case_text.hpp"
#include "model/criterion.hpp"
#include "model/result.hpp"
#include "report/report.hpp"
#include "sheets/cases.hpp"
#include "sheets/columns.hpp"
#include "sheets/memory_io.hpp"

#include <QAbstractItemView>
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
#include <QTableWidget>
#include <QVBoxLayout>

namespace kovforms {

namespace {

QString qText(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

QString qText(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString footer(int page, int pages)
{
    return qText(kovcore::footerText(kovreport::programVersion().toStdString(), page, pages));
}

std::optional<QByteArray> readWhole(const QString &path, QString &problem)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace

CaseMenu::CaseMenu(AssessmentForm *owner) : QObject(owner), form(owner), bar(new QMenuBar(owner))
{
    bar->setObjectName(QStringLiteral("menu_bar"));
    bar->setFont(QApplication::font()); // not the form's large bold Arial

    const auto add = [this](QMenu *menu, const char *name, const QString &text,
                            const QKeySequence &keys, void (CaseMenu::*handler)()) {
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
    add(file, "guardar_action", QString::fromUtf8("&Guardar en hoja…"), QKeySequence::Save,
        &CaseMenu::askSaveToSheet);
    QAction *photo = file->addAction(QString::fromUtf8("&Medir en una foto…"));
    photo->setObjectName(QStringLiteral("foto_action"));
    connect(photo, &QAction::triggered, form, &AssessmentForm::measureOnPhoto);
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
    connect(quit, &QAction::triggered, form, &QWidget::close);

    QMenu *edit = bar->addMenu(QString::fromUtf8("&Edición"));
    edit->setObjectName(QStringLiteral("edicion_menu"));
    add(edit, "copiar_action", QStringLiteral("&Copiar informe"), {}, &CaseMenu::copyReport);

    QMenu *help = bar->addMenu(QStringLiteral("A&yuda"));
    help->setObjectName(QStringLiteral("ayuda_menu"));
    add(help, "metodo_action", QString::fromUtf8("&Método y criterios…"),
        QKeySequence::HelpContents, &CaseMenu::showMethod);
    add(help, "acerca_action", QStringLiteral("&Acerca de kov"), {}, &CaseMenu::showAbout);

    // The bar spans the window's top whatever its width; the layout's controls keep their
    // places in the client area below it.
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint); // the form sets its own sizes
    layout->setMenuBar(bar);
    const QPoint below(0, clientTop(form));
    for (QWidget *child : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child != bar)
            child->move(child->pos() + below);
}

void CaseMenu::setDetails(const kovcore::CaseDetails &details)
{
    caseDetails = details;
    detailsAsked = true;
}

kovcore::ReportCase CaseMenu::currentCase() const
{
    form->commitFocusedBox();
    return {caseDetails, form->committedInputs(), form->caseEntries()};
}

kovcore::ReportPage CaseMenu::currentPage() const
{
    const kovcore::ReportCase current = currentCase();
    std::vector<kovcore::ReportCase> versions;
    std::vector<SheetRow> rows;
    if (!sheetPath.isEmpty() && !caseDetails.task.empty() && !readSheet(sheetPath, rows)) {
        for (const SheetRow &row : rows)
            if (row.details.task == caseDetails.task)
                versions.push_back(kovcore::caseFromTexts(row.details, row.texts));
        // The case on the screen is the latest version, unless it is the last one saved.
        const bool saved = !rows.empty() && !versions.empty()
                           && versions.back().details == current.details
                           && kovcase::typedTexts(versions.back().entries)
                                  == kovcase::typedTexts(current.entries);
        if (!saved)
            versions.push_back(current);
    }
    return kovcore::reportPage(current, versions);
}

void CaseMenu::paintPage(QPainter &painter, const QRectF &paper) const
{
    const kovreport::CasePages pages(painter, paper, currentPage());
    pages.paint(0, footer(1, pages.count()));
}

QString CaseMenu::reportText() const
{
    return qText(kovcore::plainText(currentPage()));
}

std::optional<QString> CaseMenu::exportPdf(const QString &path) const
{
    return kovreport::writeCasePdf(path, currentPage());
}

std::optional<QString> CaseMenu::readSheet(const QString &path, std::vector<SheetRow> &rows) const
{
    QString problem;
    const std::optional<QByteArray> bytes = readWhole(path, problem);
    if (!bytes)
        return problem;
    kovsheets::MemorySource source(bytes->toStdString());
    std::string why;
    const std::optional<kovsheets::CaseSheet> sheet
        = kovsheets::readCaseSheet(source, QFileInfo(path).fileName().toStdString(), why);
    if (!sheet)
        return qText(why);
    rows.clear();
    for (const kovsheets::CaseRow &row : sheet->rows) {
        SheetRow r;
        kovcase::CaseContent content = kovcase::contentOf(row);
        r.details = std::move(content.details);
        r.texts = std::move(content.texts);
        r.task = qText(r.details.task);
        r.date = qText(r.details.date);
        if (row.outcome.computed) {
            r.force = qText(kovcore::forceFigure(row.outcome.force));
            r.verdict = qText(kovcore::verdictFor(row.outcome.force).text);
        } else {
            r.verdict = qText(row.outcome.notes);
        }
        rows.push_back(std::move(r));
    }
    return std::nullopt;
}

std::optional<QString> CaseMenu::saveToSheet(const QString &path, QStringList *leftOut)
{
    const kovcore::ReportCase current = currentCase();
    // A box never visited counts as 0 in the form's result, but its row would be read with the
    // box's text: the sheet would not say what the form computed. So it is visited first.
    QStringList unvisited;
    for (const kovcore::Field field : kovcore::allFields)
        if (!current.entries[kovcore::indexOf(field)].committed)
            unvisited << qText(kovcore::ruleFor(field).accessibleName);
    if (!unvisited.isEmpty())
        return QString::fromUtf8("hay cuadros sin confirmar, que el cálculo cuenta como 0 (%1); "
                                 "pase por ellos antes de guardar")
            .arg(unvisited.join(QStringLiteral(", ")));
    const kovsheets::CaseCells cells
        = kovcase::cellsOf({current.details, kovcase::typedTexts(current.entries)});
    QByteArray bytes;
    if (QFileInfo::exists(path)) {
        QString problem;
        const std::optional<QByteArray> old = readWhole(path, problem);
        if (!old)
            return problem;
        kovsheets::MemorySource source(old->toStdString());
        std::string why;
        const std::optional<kovsheets::CaseSheet> sheet
            = kovsheets::readCaseSheet(source, QFileInfo(path).fileName().toStdString(), why);
        if (!sheet)
            return qText(why);
        std::vector<std::string> unplaced;
        const std::string row = kovsheets::rowToAppend(*sheet, cells, &unplaced);
        if (leftOut)
            for (const std::string &column : unplaced)
                leftOut->append(qText(column));
        bytes = *old + QByteArray::fromStdString(row);
    } else {
        bytes = QByteArray::fromStdString(kovsheets::newCaseSheet(cells));
    }
    if (std::optional<QString> failed
        = kovreport::writeWhole(path, [&bytes](QIODevice &file) -> std::optional<QString> {
              file.write(bytes);
              return std::nullopt; // a short write is caught by writeWhole
          }))
        return failed;
    sheetPath = path;
    return std::nullopt;
}

AssessmentForm *CaseMenu::replaceForm()
{
    // A fresh form is the opening state exactly: initial texts, nothing committed, the focus in
    // the body weight box. It takes this one's place before this one closes, so the program
    // never runs out of windows.
    auto *fresh = new AssessmentForm;
    fresh->setGeometry(form->normalGeometry());
    if (form->isMaximized())
        fresh->showMaximized();
    else
        fresh->show();
    form->close();
    return fresh;
}

void CaseMenu::newCase()
{
    replaceForm();
}

AssessmentForm *CaseMenu::openRow(const QString &sheet, const SheetRow &row)
{
    AssessmentForm *fresh = replaceForm();
    CaseMenu *menu = fresh->caseMenu();
    menu->caseDetails = row.details;
    menu->detailsAsked = true;
    menu->sheetPath = sheet;
    fresh->enterTexts(row.texts);
    return fresh;
}

void CaseMenu::askOpenCase()
{
    const QString path = QFileDialog::getOpenFileName(
        form, QStringLiteral("Abrir caso"), sheetPath.isEmpty() ? QDir::homePath() : sheetPath,
        QString::fromUtf8("Hojas de cálculo (*.csv *.txt);;Todos los archivos (*)"));
    if (path.isEmpty())
        return;
    std::vector<SheetRow> rows;
    if (const std::optional<QString> failed = readSheet(path, rows)) {
        QMessageBox::warning(form, QStringLiteral("Abrir caso"),
                             QString::fromUtf8("No se pudo leer «%1»: %2").arg(path, *failed));
        return;
    }
    if (rows.empty()) {
        QMessageBox::information(form, QStringLiteral("Abrir caso"),
                                 QString::fromUtf8("La hoja «%1» no tiene filas.").arg(path));
        return;
    }

    QDialog chooser(form);
    chooser.setWindowTitle(QStringLiteral("Abrir caso"));
    auto *table = new QTableWidget(static_cast<int>(rows.size()), 4, &chooser);
    table->setObjectName(QStringLiteral("filas_tbl"));
    table->setAccessibleName(QStringLiteral("Filas de la hoja"));
    table->setHorizontalHeaderLabels({QStringLiteral("Tarea"), QStringLiteral("Fecha"),
                                      QStringLiteral("Fuerza (kg)"),
                                      QString::fromUtf8("Conclusión")});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false); // the arrows move among the rows, Tab on to the buttons
    heardWholeOnFocus(table);
    for (int r = 0; r < table->rowCount(); ++r) {
        const SheetRow &row = rows[static_cast<std::size_t>(r)];
        const QString cells[] = {row.task, row.date, row.force, row.verdict};
        for (int c = 0; c < 4; ++c)
            table->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    table->horizontalHeader()->setStretchLastSection(true);
    table->resizeColumnsToContents();
    table->selectRow(table->rowCount() - 1);
    auto *buttons
        = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, &chooser);
    buttons->button(QDialogButtonBox::Open)->setText(QStringLiteral("Abrir"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, &chooser, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &chooser, &QDialog::reject);
    connect(table, &QTableWidget::cellDoubleClicked, &chooser, &QDialog::accept);
    auto *layout = new QVBoxLayout(&chooser);
    layout->addWidget(table);
    layout->addWidget(buttons);
    fitToScreen(&chooser, QSize(640, 360));
    if (chooser.exec() != QDialog::Accepted || table->currentRow() < 0)
        return;
    openRow(path, rows[static_cast<std::size_t>(table->currentRow())]);
}

void CaseMenu::askSaveToSheet()
{
    if (!detailsGivenOrAsked())
        return;
    const QString path = QFileDialog::getSaveFileName(
        form, QStringLiteral("Guardar en hoja"),
        sheetPath.isEmpty() ? QDir::home().filePath(QStringLiteral("casos.csv")) : sheetPath,
        QString::fromUtf8("Hojas de cálculo (*.csv);;Todos los archivos (*)"), nullptr,
        QFileDialog::DontConfirmOverwrite); // an existing sheet gets a row more, not replaced
    if (path.isEmpty())
        return;
    QStringList leftOut;
    if (const std::optional<QString> failed = saveToSheet(path, &leftOut))
        QMessageBox::warning(form, QStringLiteral("Guardar en hoja"),
                             QString::fromUtf8("No se pudo guardar en «%1»: %2. La hoja queda "
                                               "como estaba.")
                                 .arg(path, *failed));
    else if (!leftOut.isEmpty())
        QMessageBox::information(
            form, QStringLiteral("Guardar en hoja"),
            QString::fromUtf8("Se guardó el caso en «%1», pero la hoja no tiene columnas para: "
                              "%2. Esos datos no se guardaron.")
                .arg(path, leftOut.join(QStringLiteral(", "))));
}

bool CaseMenu::askDetails()
{
    CaseDetailsDialog dialog(caseDetails, form);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    setDetails(dialog.details());
    return true;
}

bool CaseMenu::detailsGivenOrAsked()
{
    return detailsAsked || askDetails();
}

void CaseMenu::askExportPdf()
{
    if (!detailsGivenOrAsked())
        return;
    const QString suggested = caseDetails.task.empty()
                                  ? QStringLiteral("informe.pdf")
                                  : qText(caseDetails.task) + QStringLiteral(".pdf");
    QString path = QFileDialog::getSaveFileName(form, QStringLiteral("Exportar informe PDF"),
                                                QDir::home().filePath(suggested),
                                                QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    if (const std::optional<QString> failed = exportPdf(path))
        QMessageBox::warning(form, QStringLiteral("Exportar informe PDF"),
                             QString::fromUtf8("No se pudo escribir «%1»: %2. No se ha escrito "
                                               "nada.")
                                 .arg(path, *failed));
}

void CaseMenu::print()
{
    if (!detailsGivenOrAsked())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer.setFullPage(true);
    printer.setDocName(QString::fromUtf8("Evaluación L5/S1"));
    QPrintPreviewDialog preview(&printer, form);
    preview.setWindowTitle(QString::fromUtf8("Imprimir: vista previa"));
    const kovcore::ReportPage page = currentPage();
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&page](QPrinter *target) {
        QPainter painter(target);
        kovreport::paintCase(*target, painter, target->paperRect(QPrinter::DevicePixel), page);
    });
    preview.exec();
}

void CaseMenu::copyReport()
{
    if (!detailsGivenOrAsked())
        return;
    QGuiApplication::clipboard()->setText(reportText());
}

void CaseMenu::showMethod()
{
    const kovcore::ReportPage page = kovcore::reportPage(currentCase());
    QString text = qText(page.method) + QStringLiteral("\n\n");
    for (const kovcore::ReportPage::CriterionRow &row : page.criteria)
        text += QStringLiteral("• %1: %2. %3.\n")
                    .arg(qText(row.name), qText(row.limit), qText(row.source));
    text += QStringLiteral("\n") + qText(page.stricter);
    QMessageBox box(QMessageBox::Information, QString::fromUtf8("Método y criterios"),
                    qText(page.methodTitle), QMessageBox::Ok, form);
    box.setInformativeText(text);
    box.exec();
}

void CaseMenu::showAbout()
{
    QMessageBox box(form);
    box.setWindowTitle(QStringLiteral("Acerca de kov"));
    box.setIcon(QMessageBox::Information);
    box.setText(QStringLiteral("kov %1").arg(kovreport::programVersion()));
    box.setInformativeText(
        QString::fromUtf8(
            "Fuerza de compresión del disco L5/S1 al levantar o sostener una carga.\n\n"
            "kov se distribuye con la licencia MIT.\n"
            "Usa Qt %1, con la licencia GNU LGPL versión 3.")
            .arg(QString::fromLatin1(qVersion())));
    QPushButton *qt = box.addButton(QStringLiteral("Acerca de &Qt"), QMessageBox::HelpRole);
    box.setEscapeButton(box.addButton(QMessageBox::Ok)); // Escape closes it, as every dialog
    box.exec();
    if (box.clickedButton() == qt)
        QApplication::aboutQt();
}

} // namespace kovforms
