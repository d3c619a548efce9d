// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>
#ifndef Q_OS_WIN
#include <signal.h>
#endif

namespace {

// Runs kovcalc as a process of its own on sheets written into temporary folders, and checks what a
// user gets back: the exit code, standard error and the words of the PDF. A test puts its sheet
// down with write, starts kovcalc through run, and reads the report through pages, which has
// pdftotext turn it into one string a page. Tests that need a working directory, or must act while
// kovcalc is still running, hold their own QProcess instead. Many expected figures and line
// numbers come from the one shared sheet, so a change to a row of it reaches several tests.
struct Run
{
    // Stays -1 when the program did not start, ran out of time or crashed, so comparing it with 0,
    // 1 or 2 fails in each of those cases.
    int status = -1;
    QString out, err;
};

Run run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    Run r;
    // False both when the program could not start and when 60 seconds pass; the caller then gets
    // empty texts, and QProcess's destructor kills a program that still runs.
    if (!p.waitForFinished(60000))
        return r;
    // An exit code means something only after a normal exit, so a crash is turned into -1 here.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Opened without the Text flag, so the \r\n in the sheets reaches the disk as written. The file is
// closed on return, before a test starts kovcalc on it. False if it cannot be opened or the write
// falls short.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Each page's text, as pdftotext reads it in the order it was drawn.
QStringList pages(const QString &pdf)
{
    const Run r
        = run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    // pdftotext ends each page with a form feed, so three pages split into four pieces, the last
    // one empty. Dropping it makes the list's size the number of pages. When pdftotext fails, the
    // one empty piece goes too and the list is empty: check the size before indexing.
    QStringList list = r.out.split(QChar(u'\f'));
    if (!list.isEmpty() && list.last().trimmed().isEmpty())
        list.removeLast();
    // Line ends and runs of blanks become one space, so a test can look for a table row or a
    // wrapped sentence as plain words.
    for (QString &page : list)
        page = page.simplified();
    return list;
}

const QByteArray sheet
    = "tarea;empresa;fecha;evaluador;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\r\n"
      "Descarga;Conservas;24/12/2026;Begoña;70;1,75;10;30;30;90\r\n"
      "Paletizado;Conservas;24/12/2026;Begoña;80;1,80;20;40;60;90\r\n"
      "Mala;Conservas;;;diez;1,75;10;30;30;90\r\n"
      "Descarga;Conservas;27/12/2026;Begoña;70;1,75;5;30;30;90\r\n"
      "Etiquetado;Conservas;24/12/2026;Begoña;60;1,60;2;10;20;45\r\n";

// Qt Test runs a slot whose name ends in _data first, to fill a table, and then the slot of the
// same name once for each row. Each test makes its own temporary folder, so none depends on what
// another left behind.
class InformeTest : public QObject
{
    Q_OBJECT

private slots:
    void a_sheet_makes_a_task_list_and_a_page_per_task_with_its_versions();
    void a_long_list_goes_on_over_pages_and_loses_no_line();
    void an_output_that_cannot_be_written_leaves_nothing();
    void the_task_list_says_who_and_when_from_the_sheet_or_the_options_data();
    void the_task_list_says_who_and_when_from_the_sheet_or_the_options();
    void who_and_when_go_only_with_informe();
    void every_message_is_kovcalcs_in_spanish_data();
    void every_message_is_kovcalcs_in_spanish();
#ifndef Q_OS_WIN
    void a_signal_to_kovcalc_leaves_the_old_pdf_data();
    void a_signal_to_kovcalc_leaves_the_old_pdf();
#endif
};

// More tasks and problems than one page holds, and a name longer than its column: the list
// goes on over the next page, every problem is listed, and the name stands whole on its page.
void InformeTest::a_long_list_goes_on_over_pages_and_loses_no_line()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("largo.csv"));
    const QString pdf = dir.filePath(QStringLiteral("largo.pdf"));
    const QByteArray longName = "Descarga de cajas de conservas del palé de la cámara frigorífica "
                                "número tres, turno de noche, con carretilla";
    QByteArray bytes = "tarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\r\n" + longName
                       + ";70;1,75;10;30;30;90\r\n";
    for (int i = 0; i < 45; ++i)
        bytes += "Mala " + QByteArray::number(i) + ";diez;1,75;10;30;30;90\r\n";
    QVERIFY(write(csv, bytes));
    const Run r = run(QStringLiteral(KOVCALC), {QStringLiteral("--informe"), pdf, csv});
    // The rows without a result make it 1, yet the PDF is written all the same.
    QCOMPARE(r.status, 1);
    const QStringList text = pages(pdf);
    QCOMPARE(text.size(), 3); // 46 lines: two list pages, then the task's
    const QString list = text[0] + u' ' + text[1];
    for (int row = 3; row < 3 + 45; ++row)
        QVERIFY2(list.contains(QStringLiteral("largo.csv:%1: peso").arg(row)), qPrintable(list));
    QVERIFY(text[0].contains(QStringLiteral("página 1 de 3")));
    QVERIFY(text[1].contains(QStringLiteral("página 2 de 3")));
    // The list must show the name cut short: its beginning is there, the whole of it is not.
    QVERIFY(!list.contains(QString::fromUtf8(longName)));
    QVERIFY(list.contains(QStringLiteral("Descarga de cajas")));
    QVERIFY2(text[2].contains(QStringLiteral("Tarea: ") + QString::fromUtf8(longName)),
             qPrintable(text[2]));
}

void InformeTest::a_sheet_makes_a_task_list_and_a_page_per_task_with_its_versions()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("casos.csv"));
    const QString pdf = dir.filePath(QStringLiteral("informe.pdf"));
    QVERIFY(write(csv, sheet));
    const Run r = run(QStringLiteral(KOVCALC), {QStringLiteral("--informe"), pdf, csv});
    QCOMPARE(r.status, 1); // a row without a result, as on a sheet run
    // Warnings that Qt prints under this name must not reach the user's standard error.
    QVERIFY2(!r.err.contains(QStringLiteral("QStandardPaths")), qPrintable(r.err));

    const QStringList text = pages(pdf);
    QCOMPARE(text.size(), 4); // the list, then three tasks
    // The list: heaviest force first, versions counted, the bad row with its reason.
    const QString &list = text[0];
    // indexOf gives -1 for a text that is missing. As heavy must be 0 or more and each position
    // greater than the one before, the one check proves that all three are there and in order.
    const qsizetype heavy = list.indexOf(QStringLiteral("Paletizado 1 568,22 kgf peligroso"));
    const qsizetype middle
        = list.indexOf(QStringLiteral("Descarga 2 206,65 kgf seguro +43,35 kgf 7,90 kg"));
    const qsizetype light = list.indexOf(QStringLiteral("Etiquetado 1"));
    QVERIFY2(heavy >= 0 && middle > heavy && light > middle, qPrintable(list));
    QVERIFY2(list.contains(QStringLiteral("casos.csv:4: peso: «diez» no es un número")),
             qPrintable(list));
    QVERIFY(list.contains(QStringLiteral("página 1 de 4")));

    // Each task's page in the list's order; Descarga's with both versions and the change.
    QVERIFY(text[1].contains(QStringLiteral("Tarea: Paletizado")));
    const QString &versions = text[2];
    QVERIFY2(versions.contains(QStringLiteral("Tarea: Descarga")), qPrintable(versions));
    QVERIFY(versions.contains(QStringLiteral("Versiones de la tarea")));
    QVERIFY(
        versions.contains(QStringLiteral("1 24/12/2026 70 1,75 10 30 30 90 281,33 peligroso")));
    // The page is the latest version's, marked so.
    QVERIFY(versions.contains(QStringLiteral("2 27/12/2026 70 1,75 5 30 30 90 206,65 seguro")));
    QVERIFY(versions.contains(QStringLiteral("Este informe es la versión 2 de 2.")));
    // The change from the first version to the second: 281,33 - 206,65 = 74,68 kgf, which is 732
    // N, and 74,68 / 281,33 = 26,5 %.
    QVERIFY2(versions.contains(QStringLiteral("-732 N (-26,5 %)")), qPrintable(versions));
    QVERIFY(versions.contains(QStringLiteral("página 3 de 4")));
    // Etiquetado, last in the list and so on the last page, has one row in the sheet and therefore
    // no table of versions.
    QVERIFY(!text[3].contains(QStringLiteral("Versiones de la tarea")));
}

void InformeTest::an_output_that_cannot_be_written_leaves_nothing()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("casos.csv"));
    QVERIFY(write(csv, sheet));
    const QString pdf = dir.filePath(QStringLiteral("casos.csv/informe.pdf")); // a file's name
    const Run r = run(QStringLiteral(KOVCALC), {QStringLiteral("--informe"), pdf, csv});
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(QStringLiteral("no se ha escrito nada")), qPrintable(r.err));
    // Hidden files are listed too, so a temporary file left under a dotted name would also fail
    // this.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"casos.csv"});

    // The other way to fail: the output could be written but the sheet does not exist, and no PDF
    // may appear.
    const Run missing = run(QStringLiteral(KOVCALC),
                            {QStringLiteral("--informe"), dir.filePath(QStringLiteral("x.pdf")),
                             dir.filePath(QStringLiteral("no.csv"))});
    QCOMPARE(missing.status, 2);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.pdf"))));
}

void InformeTest::every_message_is_kovcalcs_in_spanish_data()
{
    // Both paths are relative to the test's temporary folder, and `said` is a part of standard
    // error, not the whole. In the last row the count of 5 leaves the header out, while the 4 in
    // casos.csv:4 counts it.
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    QTest::newRow("a sheet that is not there")
        << "informe.pdf" << "no.csv" << 2 << "no.csv: no se puede abrir: no existe el archivo";
    QTest::newRow("a folder for a sheet") << "informe.pdf" << "." << 2 << "es una carpeta";
    QTest::newRow("a pdf where no file can be") << "casos.csv/informe.pdf" << "casos.csv" << 2
                                                << "no es una carpeta; no se ha escrito nada";
#ifndef Q_OS_WIN
    // /dev/full is a Linux device that can be opened but fails each write with "no space left", so
    // no disk has to be filled.
    QTest::newRow("a full disk") << "/dev/full" << "casos.csv" << 2
                                 << "/dev/full: no se puede escribir: no queda espacio en el disco; "
                                    "no se ha escrito nada";
#endif
    // The report lists the rows without a result; standard error says there are some.
    QTest::newRow("a row without a result")
        << "informe.pdf" << "casos.csv" << 1
        << "5 filas leídas, 1 sin resultado; el informe dice por qué, en la lista de las tareas "
           "(la primera: casos.csv:4: peso: «diez» no es un número)";
}

void InformeTest::every_message_is_kovcalcs_in_spanish()
{
    QFETCH(QString, pdf);
    QFETCH(QString, sheetName);
    QFETCH(int, status);
    QFETCH(QString, said);
    QTemporaryDir dir;
    QVERIFY(write(dir.filePath(QStringLiteral("casos.csv")), sheet));
    // Not through run, which sets no working directory: with one, the names given stay short and
    // the messages can be compared as they stand.
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral(KOVCALC), {QStringLiteral("--informe"), pdf, sheetName});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), status);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains(said), qPrintable(err));
    // Each line that is not empty must carry kovcalc's name, so a bare line from Qt or from a
    // program that kovcalc starts fails here.
    for (const QString &line : err.split(u'\n', Qt::SkipEmptyParts))
        QVERIFY2(line.startsWith(QStringLiteral("kovcalc: ")), qPrintable(err));
    // The C library's and Qt's English reasons.
    QVERIFY2(!err.contains(QRegularExpression(QStringLiteral(
                 "No such|denied|directory|Is a|exist\\b|Not a|Unknown"))),
             qPrintable(err));
}

#ifndef Q_OS_WIN
// The processes of the report's program that run in `folder`.
QStringList reportProgramsIn(const QString &folder)
{
    // Walks the process folders of /proc. Entries that are not processes, and processes that ended
    // meanwhile, have no cmdline to open and are passed over.
    QStringList found;
    // The cwd link of a process gives the real path, so the folder's own symbolic links have to be
    // resolved before the two are compared.
    const QString real = QDir(folder).canonicalPath();
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!command.open(QIODevice::ReadOnly) || !command.readAll().contains("kovcalc-informe"))
            continue;
        // The folder tells this test's program from one that another run of the tests started at
        // the same time.
        if (QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).canonicalFilePath() == real)
            found << pid;
    }
    return found;
}

void InformeTest::a_signal_to_kovcalc_leaves_the_old_pdf_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// Sent to kovcalc's own process, not to its group: the report's program that kovcalc runs gets
// it too, and the PDF of an earlier run stays as it was, with nothing half-written beside it.
void InformeTest::a_signal_to_kovcalc_leaves_the_old_pdf()
{
    QFETCH(int, signal);
    QTemporaryDir dir;
    QByteArray bytes = "tarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\n";
    // 2000 tasks with different names keep the report's program busy long enough to be caught at
    // work.
    for (int i = 0; i < 2000; ++i)
        bytes += "t" + QByteArray::number(i) + ";70;1,75;10;30;30;90\n";
    QVERIFY(write(dir.filePath(QStringLiteral("muchas.csv")), bytes));
    const QByteArray old = "%PDF of yesterday, to be kept";
    QVERIFY(write(dir.filePath(QStringLiteral("informe.pdf")), old));
    // In name order, as entries sorts them, since the two lists are compared item by item.
    const QStringList before{QStringLiteral("informe.pdf"), QStringLiteral("muchas.csv")};
    const auto entries = [&] {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    };

    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral(KOVCALC),
            {QStringLiteral("--informe"), QStringLiteral("informe.pdf"), QStringLiteral("muchas.csv")});
    QVERIFY(p.waitForStarted());
    // Under way: the report's program runs, its new PDF being made beside the old one.
    QTRY_VERIFY_WITH_TIMEOUT(!reportProgramsIn(dir.path()).isEmpty(), 30000);
    // Needs the process to be running: processId gives 0 otherwise, and kill with 0 would signal
    // the test's own process group.
    QCOMPARE(::kill(static_cast<pid_t>(p.processId()), signal), 0);
    QVERIFY(p.waitForFinished(30000));
    // QProcess reports death by a signal as CrashExit, so kovcalc must end by the signal itself
    // and not turn it into an exit code.
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);
    // Looked at once, without waiting: the report's program must be gone by the time kovcalc has
    // ended.
    QCOMPARE(reportProgramsIn(dir.path()), QStringList());
    QCOMPARE(entries(), before);
    QFile pdf(dir.filePath(QStringLiteral("informe.pdf")));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QCOMPARE(pdf.readAll(), old);
}
#endif

void InformeTest::the_task_list_says_who_and_when_from_the_sheet_or_the_options_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("said");
    // The dates run from the earliest row to the latest, and the bad row's empty cells for date
    // and evaluator add nothing.
    QTest::newRow("from the columns")
        << QStringList{}
        << QStringLiteral("Empresa: Conservas · Evaluador: Begoña · Fecha: del 24/12/2026 al "
                          "27/12/2026");
    // An option replaces its own column only: the single date takes the place of the range, while
    // the evaluator, given no option, still comes from the sheet.
    QTest::newRow("options win")
        << QStringList{QStringLiteral("--empresa"), QStringLiteral("Otra, S. L."),
                       QStringLiteral("--fecha"), QStringLiteral("31/12/2026")}
        << QStringLiteral("Empresa: Otra, S. L. · Evaluador: Begoña · Fecha: 31/12/2026");
}

void InformeTest::the_task_list_says_who_and_when_from_the_sheet_or_the_options()
{
    QFETCH(QStringList, options);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("casos.csv"));
    const QString pdf = dir.filePath(QStringLiteral("informe.pdf"));
    QVERIFY(write(csv, sheet));
    const Run r
        = run(QStringLiteral(KOVCALC), QStringList{QStringLiteral("--informe"), pdf} + options
                                           + QStringList{csv});
    QCOMPARE(r.status, 1);
    const QStringList text = pages(pdf);
    // Stops here when pdftotext gave nothing, before text[0] is read.
    QVERIFY(!text.isEmpty());
    QVERIFY2(text[0].contains(said), qPrintable(text[0]));
}

void InformeTest::who_and_when_go_only_with_informe()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("casos.csv"));
    QVERIFY(write(csv, sheet));
    // Refused as a wrong use, with 2, and nothing on standard output: the sheet is not worked out
    // without the options.
    const Run r = run(QStringLiteral(KOVCALC), {QStringLiteral("--empresa"), QStringLiteral("X"), csv});
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(QStringLiteral("sólo van con --informe")), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

} // namespace

// The test only starts programs and reads files, so it needs no display.
QTEST_GUILESS_MAIN(InformeTest)
#include "informe_test.moc"
