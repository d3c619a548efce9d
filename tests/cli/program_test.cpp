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
#include <sys/wait.h>

namespace {

// Runs the built kovcalc through the shell and judges it by exit status, standard error and the
// files left behind. Each test first gets a folder from freshFolder, which puts this one-row sheet
// in a.csv, adds other files if it needs them, and then calls kovcalc with a line of shell text.
// Two tables feed the parameterized tests, one of outputs that are also inputs and one of bad
// command lines. The remaining tests cover runs that must succeed.
const std::string sheet = "tarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\n"
                          "a;70;1,75;10;30;30;90\n";

struct ProgramRun
{
    // The exit code of the shell, which is that of its last command, or -1 when the shell itself
    // did not exit normally.
    int status;
    std::string out;
    std::string err;
};

// Reads in binary, so comparisons are byte for byte. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string readFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeFile(const std::string &path, const std::string &bytes)
{
    // The temporary stream is flushed and closed at the end of this statement, so a command
    // started next sees all the bytes.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A folder of its own for each test (ctest runs them at once), with a.csv in it.
std::string freshFolder(const std::string &name)
{
    // Null outside a running test, so freshFolder may be called only from a test's body.
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    std::string unique = std::string(test->test_suite_name()) + "-" + test->name() + "-" + name;
    // Parameterized tests have slashes in both names, which would make nested folders:
    // "Table/BadCommandLine" becomes "Table-BadCommandLine".
    for (char &c : unique)
        if (c == '/')
            c = '-';
    const std::string folder = testing::TempDir() + "kovcalc-program-" + unique;
    // The folder's name is the same in every run, so what an earlier run left there has to go
    // first.
    std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str());
    writeFile(folder + "/a.csv", sheet);
    return folder;
}

// Runs kovcalc in `folder` through the shell, so that `arguments` may redirect; standard
// output and error go to files unless the arguments redirect them.
ProgramRun kovcalc(const std::string &folder, const std::string &arguments)
{
    // KOVCALC_PATH must be a string literal, since it is joined to its neighbours at compile time.
    // The redirection of standard error comes last and so wins over one in `arguments`.
    const std::string command = "cd '" + folder + "' && LC_ALL=C.UTF-8 \"" KOVCALC_PATH "\" "
                                + arguments + " 2> stderr.txt";
    const int raw = std::system(command.c_str());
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

// The shell cases append with >> because a plain > would empty the file before kovcalc started,
// and leave nothing to compare. In the hard link case the message names b.csv although a.csv is
// the output: both names lead to one file.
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
    // A hard link needs a.csv to exist already, and both names to be on one file system.
    std::system(("ln '" + folder + "/a.csv' '" + folder + "/b.csv'").c_str());
    const std::string before = readFile(folder + "/" + GetParam().kept);

    const ProgramRun run = kovcalc(folder, GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    // The whole of standard error is compared, so a second message would fail the test too.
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
    // Two empty files would also be equal, so the computed force is looked for as well.
    EXPECT_NE(readFile(folder + "/resultados.csv").find("281,33"), std::string::npos);
}

TEST(Output, a_file_never_read_may_be_written_again)
{
    const std::string folder = freshFolder("again");
    EXPECT_EQ(kovcalc(folder, "a.csv > todo.csv").status, 0);
    EXPECT_EQ(kovcalc(folder, "a.csv > todo.csv").status, 0);
    EXPECT_EQ(kovcalc(folder, "a.csv -o todo.csv").status, 0);
}

// Each entry is shell text, hence the quotes around ; and |. The tests take their names from the
// position here, so an entry put in the middle renumbers those after it.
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
    // With /dev/null as its input, a run that wrongly goes on to read standard input ends at once
    // instead of waiting.
    const ProgramRun run = kovcalc(folder, std::string(GetParam()) + " < /dev/null > /dev/null");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("kovcalc: ", 0), 0u) << run.err;
    // The words of CLI11's own messages, none of which a Spanish one has.
    const std::regex english(
        "\\b(required|missing|expected|argument|arguments|option|options|not|received|"
        "following|Error|error|ProgramRun|with|help|At Most|invalid|allowed|value|flag)\\b");
    const std::string firstLine = run.err.substr(0, run.err.find('\n'));
    // The word boundaries in the pattern keep a Spanish word such as "nota" from matching "not".
    EXPECT_FALSE(std::regex_search(firstLine, english)) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Table, BadCommandLine, testing::ValuesIn(badCommandLines));

} // namespace
