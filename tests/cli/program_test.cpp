// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// kovcalc as a program: where its output goes, that it never reads what it writes, and that
// it speaks Spanish whatever goes wrong on its command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// Runs the built kovcalc through the shell, in a new folder for each test, and judges it by its
// exit status, its standard error and the files it leaves. freshFolder has to come first: it makes
// the folder and its a.csv, and the commands then name files relative to it. Where a whole result
// is expected, it is not written out here: the same sheet is run with plain redirection and the
// two files are compared.
const std::string sheet = "tarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\n"
                          "a;70;1,75;10;30;30;90\n";

struct ProgramRun
{
    int status;
    std::string out;
    std::string err;
};

std::string readFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A folder of its own for each test (ctest runs them at once), with a.csv in it.
std::string freshFolder(const std::string &name)
{
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    std::string unique = std::string(test->test_suite_name()) + "-" + test->name() + "-" + name;
    // The names of table tests have slashes, which would make nested folders:
    // Table/OutputIsAnInput becomes Table-OutputIsAnInput.
    for (char &c : unique)
        if (c == '/')
            c = '-';
    const std::string folder = testing::TempDir() + "kovcalc-program-" + unique;
    // Removed first, since an earlier run's files would get in the way: ln and mkfifo fail on a
    // name that exists.
    std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str());
    writeFile(folder + "/a.csv", sheet);
    return folder;
}

// Runs kovcalc in `folder` through the shell, so that `arguments` may redirect; standard
// output and error go to files unless the arguments redirect them.
ProgramRun kovcalc(const std::string &folder, const std::string &arguments)
{
    const std::string command = "cd '" + folder + "' && LC_ALL=C.UTF-8 \"" KOVCALC_PATH "\" "
                                + arguments + " 2> stderr.txt";
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as
    // 512. -1 stands for a shell that did not exit normally.
    ProgramRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {}, readFile(folder + "/stderr.txt")};
    return run;
}

struct SameFileCase
{
    const char *name;
    const char *arguments;
    const char *named; // the input the message names
    const char *kept;  // a file that must be as it was
};

// The redirections append because with a single > the shell would empty the file before kovcalc
// started, and there would be nothing left to keep. In the hard link case the names b.csv and
// a.csv differ but the file is one, so comparing names is not enough; ./a.csv makes the same point
// for paths.
const SameFileCase sameFileCases[] = {
    {"appended_to_its_input", "a.csv >> a.csv", "a.csv", "a.csv"},
    {"salida_names_an_input", "a.csv -o a.csv", "a.csv", "a.csv"},
    {"salida_by_another_path", "a.csv --salida ./a.csv", "a.csv", "a.csv"},
    {"standard_input_is_the_output", "- < a.csv >> a.csv", "(entrada estándar)", "a.csv"},
    {"a_hard_link_of_the_output", "b.csv >> a.csv", "b.csv", "a.csv"},
    {"an_old_result_among_the_inputs", "a.csv todo.csv >> todo.csv", "todo.csv", "todo.csv"},
};

class OutputIsAnInput : public testing::TestWithParam<SameFileCase>
{
};

TEST_P(OutputIsAnInput, is_refused_and_nothing_is_written)
{
    const std::string folder = freshFolder(GetParam().name);
    writeFile(folder + "/todo.csv", sheet);
    std::system(("ln '" + folder + "/a.csv' '" + folder + "/b.csv'").c_str());
    const std::string before = readFile(folder + "/" + GetParam().kept);

    const ProgramRun run = kovcalc(folder, GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "kovcalc: " + std::string(GetParam().named) + ": la salida es también una entrada\n");
    EXPECT_EQ(readFile(folder + "/" + GetParam().kept), before);
}

INSTANTIATE_TEST_SUITE_P(Table, OutputIsAnInput, testing::ValuesIn(sameFileCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(Output, goes_to_the_file_of_salida_and_not_to_standard_output)
{
    const std::string folder = freshFolder("salida");
    const ProgramRun run = kovcalc(folder, "a.csv -o resultados.csv > stdout.txt");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(readFile(folder + "/stdout.txt"), "");
    const ProgramRun again = kovcalc(folder, "a.csv > esperado.csv");
    EXPECT_EQ(readFile(folder + "/resultados.csv"), readFile(folder + "/esperado.csv"));
    // Two empty files would be equal as well; finding a computed value rules that out. It has a
    // decimal comma, like the 1,75 of the sheet.
    EXPECT_NE(readFile(folder + "/resultados.csv").find("281,33"), std::string::npos);
}

TEST(Output, a_file_never_read_may_be_written_again)
{
    const std::string folder = freshFolder("again");
    EXPECT_EQ(kovcalc(folder, "a.csv > todo.csv").status, 0);
    EXPECT_EQ(kovcalc(folder, "a.csv > todo.csv").status, 0);
    EXPECT_EQ(kovcalc(folder, "a.csv -o todo.csv").status, 0);
}

// `-o` naming one of the program's own open files writes through it, as the shell opened it:
// appended to what the file held, after what came before it, never replacing the file.
struct StreamCase
{
    const char *name;
    const char *command; // {k} stands for kovcalc
    const char *file;    // what it leaves, with {r} for kovcalc's output
};

// In the grouped commands the shell opens f.txt once, so kovcalc's bytes must fall after «antes»
// and before «después»; a new file put in its place would lose them. 3>&1 makes descriptor 3
// another way to the same open file. With the named pipe, wait lets cat finish before f.txt is
// read, and test -c checks that /dev/null is still a device.
const StreamCase streamCases[] = {
    {"appended_to_a_log", "echo antes > f.txt && {k} a.csv -o /dev/stdout >> f.txt", "antes\n{r}"},
    {"between_two_lines", "{ echo antes; {k} a.csv -o /dev/stdout; echo después; } > f.txt",
     "antes\n{r}después\n"},
    {"a_descriptor_of_its_own", "{ echo antes; {k} a.csv -o /dev/fd/3 3>&1; } > f.txt",
     "antes\n{r}"},
    {"by_proc", "{ echo antes; {k} a.csv -o /proc/self/fd/1; } > f.txt", "antes\n{r}"},
    {"a_pipe", "{k} a.csv -o /dev/stdout | cat > f.txt", "{r}"},
    {"a_named_pipe", "mkfifo tubo && { cat tubo > f.txt & {k} a.csv -o tubo; wait; }", "{r}"},
    {"the_null_device", "{k} a.csv -o /dev/null && test -c /dev/null && echo sigue > f.txt",
     "sigue\n"},
};

class OutputStream : public testing::TestWithParam<StreamCase>
{
};

std::string replaced(std::string text, const std::string &what, const std::string &with)
{
    // The search goes on after the inserted text, so a replacement that holds the mark again is
    // not expanded twice. `what` must not be empty: it would be found at every position and the
    // loop would never end.
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

TEST_P(OutputStream, is_written_through_and_not_replaced)
{
    const std::string folder = freshFolder(GetParam().name);
    ASSERT_EQ(kovcalc(folder, "a.csv > esperado.csv").status, 0);
    const std::string results = readFile(folder + "/esperado.csv");
    const std::string command = replaced(GetParam().command, "{k}",
                                         "LC_ALL=C.UTF-8 \"" KOVCALC_PATH "\"");
    const int raw = std::system(("cd '" + folder + "' && " + command + " 2> stderr.txt").c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << readFile(folder + "/stderr.txt");
    EXPECT_EQ(readFile(folder + "/f.txt"), replaced(GetParam().file, "{r}", results));
    EXPECT_EQ(readFile(folder + "/stderr.txt"), "");
}

INSTANTIATE_TEST_SUITE_P(Table, OutputStream, testing::ValuesIn(streamCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(Output, a_descriptor_that_is_not_open_is_said)
{
    const std::string folder = freshFolder("closed");
    const ProgramRun run = kovcalc(folder, "a.csv -o /dev/fd/9 > stdout.txt");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "kovcalc: /dev/fd/9: no se puede escribir: no es un archivo abierto\n");
}

// A link to a file not made yet: the file is made where it points, and the link stays.
TEST(Output, a_link_to_no_file_yet_makes_its_file)
{
    const std::string folder = freshFolder("dangling");
    // The link's target is relative to the folder the link is in. data exists but nuevo.csv does
    // not, so the link leads nowhere until kovcalc writes.
    ASSERT_EQ(std::system(("mkdir '" + folder + "/data' && ln -s data/nuevo.csv '" + folder
                           + "/enlace.csv'")
                              .c_str()),
              0);
    EXPECT_EQ(kovcalc(folder, "a.csv -o enlace.csv").status, 0);
    EXPECT_EQ(kovcalc(folder, "a.csv > esperado.csv").status, 0);
    EXPECT_EQ(readFile(folder + "/data/nuevo.csv"), readFile(folder + "/esperado.csv"));
    struct stat info
    {
    };
    // lstat looks at the link itself; stat would follow it and describe nuevo.csv, hiding whether
    // the link is still there.
    ASSERT_EQ(::lstat((folder + "/enlace.csv").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

// A reader that stops early is ordinary use of a pipe: kovcalc stops too, and says nothing.
TEST(Output, a_reader_that_stops_early_is_no_error)
{
    const std::string folder = freshFolder("head");
    std::string rows = sheet;
    // At 23 bytes or more a row this is over 2 MB, far more than a pipe holds (64 KiB by default
    // on Linux), so kovcalc still has output to write when head leaves after one line.
    for (int i = 0; i < 100000; ++i)
        rows += "t" + std::to_string(i) + ";70;1,75;10;30;30;90\n";
    writeFile(folder + "/largo.csv", rows);
    for (const char *arguments : {"largo.csv", "largo.csv -o /dev/stdout"}) {
        // PIPESTATUS belongs to bash, so the script is run with bash and not left to the sh of
        // std::system. Without the exit line the status would be head's; with it, a kovcalc ended
        // by SIGPIPE would show as 141 instead of 0.
        writeFile(folder + "/head.sh", "LC_ALL=C.UTF-8 \"" KOVCALC_PATH "\" " + std::string(arguments)
                                           + " 2> stderr.txt | head -1 > first.txt\n"
                                             "exit ${PIPESTATUS[0]}\n");
        const int raw = std::system(("cd '" + folder + "' && bash head.sh").c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << arguments;
        EXPECT_EQ(readFile(folder + "/stderr.txt"), "") << arguments;
        EXPECT_EQ(readFile(folder + "/first.txt").rfind("tarea;peso;", 0), 0u) << arguments;
    }
}

// Each entry goes through the shell as it stands, so ';' and '|' are quoted to reach kovcalc.
// «--peso 70» gives one of the six values of a case; the last entry gives all six, but setenta is
// not a number.
const char *const badCommandLines[] = {
    "--pesos 70",
    "-x a.csv",
    "--separador",
    "--separador ';' --separador ',' a.csv",
    "--peso 1 --peso 2",
    "--salida",
    "--formato",
    "--formato yaml a.csv",
    "--decimal",
    "--decimal medio a.csv",
    "--codificacion latin9 a.csv",
    "--columnas peso a.csv",
    "--separador '|' a.csv",
    "--resumen --peso 70 --estatura 1,75 --pobjeto 10 --angtronco 30 --angbrazo 30 "
    "--angantbrazo 90",
    "--peso 70",
    "--peso setenta --estatura 1,75 --pobjeto 10 --angtronco 30 --angbrazo 30 --angantbrazo 90",
};

class BadCommandLine : public testing::TestWithParam<const char *>
{
};

TEST_P(BadCommandLine, is_a_usage_error_said_in_spanish)
{
    const std::string folder = freshFolder("usage");
    // Input from /dev/null ends at once, so a command line accepted by mistake cannot leave the
    // test waiting for a sheet.
    const ProgramRun run = kovcalc(folder, std::string(GetParam()) + " < /dev/null > /dev/null");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("kovcalc: ", 0), 0u) << run.err;
    // The words of CLI11's own messages, none of which a Spanish one has.
    const std::regex english(
        "\\b(required|missing|expected|argument|arguments|option|options|not|received|"
        "following|Error|error|ProgramRun|with|help|At Most|invalid|allowed|value|flag)\\b");
    const std::string firstLine = run.err.substr(0, run.err.find('\n'));
    // Whole words only, and case counts: «not» is not found inside «nota».
    EXPECT_FALSE(std::regex_search(firstLine, english)) << run.err;
}

// With no naming function the cases are numbered from 0; the number is part of the test's name and
// so keeps their folders apart.
INSTANTIATE_TEST_SUITE_P(Table, BadCommandLine, testing::ValuesIn(badCommandLines));

} // namespace
