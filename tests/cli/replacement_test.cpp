// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// kovcalc -o replaces its target only with the output of a run that finishes: after a refusal,
// an error or a signal the old file is byte for byte what it was, and no temporary file is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const std::string header = "tarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\n";
const std::string oldResults = "yesterday's results, which must survive\n";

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

// The names in `folder` other than the ones the test made.
std::vector<std::string> leftovers(const std::string &folder)
{
    std::vector<std::string> names;
    if (DIR *dir = opendir(folder.c_str())) {
        while (const dirent *entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.find(".kovcalc-") != std::string::npos)
                names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

// A folder of its own for each test, with the sheets the cases read and the old output.
std::string freshFolder()
{
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    std::string unique = std::string(test->test_suite_name()) + "-" + test->name();
    for (char &c : unique)
        if (c == '/')
            c = '-';
    // The process in the name too: a sanitizer build's run of the same tests may go at once.
    const std::string folder = testing::TempDir() + "kovcalc-replacement-"
                               + std::to_string(::getpid()) + "-" + unique;
    std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "/sub'").c_str());
    writeFile(folder + "/a.csv", header + "a;70;1,75;10;30;30;90\n");
    writeFile(folder + "/empty.csv", "");
    writeFile(folder + "/missing.csv", "tarea;peso;estatura\na;70;1,75\n");
    writeFile(folder + "/binary.csv", std::string("\x01\x02\x03peso\0\0", 9));
    writeFile(folder + "/other.csv", "id;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\n");
    writeFile(folder + "/out.csv", oldResults);
    return folder;
}

// `asUser` goes before kovcalc on the command line: a command that runs it as another user.
int runShell(const std::string &folder, const std::string &arguments,
             const std::string &asUser = std::string())
{
    const std::string command = "cd '" + folder + "' && LC_ALL=C " + asUser + "\"" KOVCALC_PATH
                                "\" " + arguments + " > stdout.txt 2> stderr.txt";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

struct RefusalCase
{
    const char *name;
    const char *arguments;
    const char *said; // part of the message
};

const RefusalCase refusalCases[] = {
    {"missing_input", "no_existe.csv -o out.csv", "no existe el archivo o la carpeta"},
    {"empty_input", "empty.csv -o out.csv", "el archivo está vacío"},
    {"a_folder_as_input", "sub -o out.csv", "es una carpeta"},
    {"a_missing_column", "missing.csv -o out.csv", "le faltan las columnas"},
    {"binary_data", "binary.csv -o out.csv", "no parece una hoja de texto"},
    {"a_later_sheet_with_other_columns", "a.csv other.csv -o out.csv", "no son las de a.csv"},
    {"one_good_sheet_and_one_missing", "a.csv no_existe.csv -o out.csv", "no se puede abrir"},
    {"the_output_is_an_input", "a.csv out.csv -o out.csv", "la salida es también una entrada"},
    {"a_usage_error", "a.csv -o out.csv --separador '|'", "--separador admite"},
    {"a_value_given_to_a_flag", "a.csv -o out.csv --resumen=si", "--resumen no lleva valor"},
    {"one_case_not_a_number",
     "-o out.csv --peso x --estatura 1.75 --pobjeto 10 --angtronco 30 --angbrazo 30 "
     "--angantbrazo 90",
     "no es un número"},
    {"a_folder_as_output", "a.csv -o sub", "es una carpeta"},
};

class RefusedRun : public testing::TestWithParam<RefusalCase>
{
};

TEST_P(RefusedRun, leaves_the_old_output_as_it_was)
{
    const std::string folder = freshFolder();
    EXPECT_EQ(runShell(folder, GetParam().arguments), 2);
    const std::string said = readFile(folder + "/stderr.txt");
    EXPECT_NE(said.find(GetParam().said), std::string::npos) << said;
    EXPECT_EQ(said.rfind("kovcalc: ", 0), 0u) << said;
    EXPECT_EQ(readFile(folder + "/out.csv"), oldResults);
    EXPECT_EQ(leftovers(folder), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedRun, testing::ValuesIn(refusalCases),
                         [](const testing::TestParamInfo<RefusalCase> &each) {
                             return std::string(each.param.name);
                         });

TEST(Replacement, a_finished_run_replaces_the_file_and_keeps_its_permissions)
{
    const std::string folder = freshFolder();
    ASSERT_EQ(::chmod((folder + "/out.csv").c_str(), 0640), 0);
    EXPECT_EQ(runShell(folder, "a.csv -o out.csv"), 0);
    const std::string written = readFile(folder + "/out.csv");
    EXPECT_EQ(written.rfind(header.substr(0, header.size() - 1) + ";fuerza_kgf", 0), 0u)
        << written;
    struct stat info
    {
    };
    ASSERT_EQ(::stat((folder + "/out.csv").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(leftovers(folder), std::vector<std::string>{});
}

TEST(Replacement, a_new_file_is_made_with_nothing_beside_it)
{
    const std::string folder = freshFolder();
    EXPECT_EQ(runShell(folder, "a.csv -o sub/nuevo.csv"), 0) << readFile(folder + "/stderr.txt");
    EXPECT_EQ(readFile(folder + "/sub/nuevo.csv").rfind(header.substr(0, header.size() - 1), 0),
              0u);
    EXPECT_EQ(leftovers(folder + "/sub"), std::vector<std::string>{});
}

TEST(Replacement, a_sheet_piped_into_its_own_name_comes_out_whole)
{
    const std::string folder = freshFolder();
    std::string sheet = header;
    for (int i = 0; i < 200000; ++i)
        sheet += "t" + std::to_string(i) + ";70;1,75;10;30;30;90\n";
    writeFile(folder + "/x.csv", sheet);
    // A pipe: nothing tells kovcalc that it reads the file it is to write.
    const int raw = std::system(("cd '" + folder + "' && cat x.csv | \"" KOVCALC_PATH
                                 "\" -o x.csv 2> stderr.txt")
                                    .c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << readFile(folder + "/stderr.txt");
    const std::string written = readFile(folder + "/x.csv");
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 200001);
}

TEST(Replacement, an_output_that_cannot_be_written_is_an_error)
{
    const std::string folder = freshFolder();
    for (const char *arguments : {"a.csv -o /dev/full", "a.csv > /dev/full",
                                  "--version > /dev/full", "--help > /dev/full"}) {
        const std::string command = "cd '" + folder + "' && LC_ALL=C \"" KOVCALC_PATH "\" "
                                    + arguments + " 2> stderr.txt";
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2) << arguments;
        const std::string said = readFile(folder + "/stderr.txt");
        EXPECT_NE(said.find("no queda espacio en el disco"), std::string::npos) << arguments;
        EXPECT_EQ(said.rfind("kovcalc: ", 0), 0u) << said;
    }
}

// Root may write into any folder, so a run as root runs kovcalc as the unprivileged user
// `nobody` (65534) instead, and hands it the folders it writes into. That user keeps only the
// right to read and search every folder: kovcalc and its sheets stay within reach wherever the
// build tree is, and writing is still up to each folder's permissions.
const uid_t nobody = 65534;
const std::string asNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups "
                             "--inh-caps=+dac_read_search --ambient-caps=+dac_read_search -- ";

TEST(Replacement, a_folder_it_cannot_write_into_leaves_the_old_file)
{
    const bool root = ::geteuid() == 0;
    const std::string asUser = root ? asNobody : std::string();
    if (root
        && std::system(("command -v setpriv > /dev/null && " + asUser + "\"" KOVCALC_PATH
                        "\" --version > /dev/null 2>&1")
                           .c_str())
               != 0)
        GTEST_SKIP() << "as root, with no way to run kovcalc as another user (setpriv)";
    const std::string folder = freshFolder();
    // The user's own file in a folder of its own, which it may read but not write into; and a
    // folder it may write into, where the same run replaces the same file.
    ASSERT_EQ(::mkdir((folder + "/open").c_str(), 0755), 0);
    for (const char *name : {"/sub/out.csv", "/open/out.csv"})
        writeFile(folder + name, oldResults);
    if (root) {
        for (const char *name : {"/sub", "/sub/out.csv", "/open", "/open/out.csv"})
            ASSERT_EQ(::chown((folder + name).c_str(), nobody, nobody), 0) << name;
    }
    ASSERT_EQ(::chmod((folder + "/sub").c_str(), 0555), 0);

    EXPECT_EQ(runShell(folder, "a.csv -o open/out.csv", asUser), 0)
        << readFile(folder + "/stderr.txt");
    EXPECT_NE(readFile(folder + "/open/out.csv"), oldResults);

    EXPECT_EQ(runShell(folder, "a.csv -o sub/out.csv", asUser), 2);
    ::chmod((folder + "/sub").c_str(), 0755);
    const std::string said = readFile(folder + "/stderr.txt");
    EXPECT_EQ(said.rfind("kovcalc: ", 0), 0u) << said;
    EXPECT_NE(said.find("sub/out.csv"), std::string::npos) << said;
    // The folder is the problem, not the file, which its user may write.
    EXPECT_NE(said.find("la carpeta «" + folder + "/sub» no deja crear archivos (permiso "
                                                  "denegado)"),
              std::string::npos)
        << said;
    EXPECT_EQ(readFile(folder + "/sub/out.csv"), oldResults);
    EXPECT_EQ(leftovers(folder + "/sub"), std::vector<std::string>{});
}

TEST(Replacement, a_place_where_no_file_can_be_made_is_said_in_spanish)
{
    const std::string folder = freshFolder();
    EXPECT_EQ(runShell(folder, "a.csv -o /proc/kovcalc-out.csv"), 2);
    EXPECT_NE(readFile(folder + "/stderr.txt").find("kovcalc: /proc/kovcalc-out.csv: no se puede "
                                                    "escribir: "),
              std::string::npos)
        << readFile(folder + "/stderr.txt");
}

// A run fed through a pipe the test holds, so that the signal comes at a known point: before
// anything is read, with the header read, or with output already in the temporary file.
struct SignalCase
{
    const char *name;
    int signal;
    int rowsBefore;     // written into the pipe before the signal; -1: not even the header
    bool waitForOutput; // the temporary file has bytes in it first
};

const SignalCase signalCases[] = {
    {"interrupted_at_once", SIGINT, -1, false},
    {"interrupted_after_the_header", SIGINT, 0, false},
    {"interrupted_with_output_written", SIGINT, 20000, true},
    {"terminated_with_output_written", SIGTERM, 20000, true},
    {"hung_up_with_output_written", SIGHUP, 20000, true},
};

class SignalledRun : public testing::TestWithParam<SignalCase>
{
};

std::uint64_t temporaryBytes(const std::string &folder)
{
    std::uint64_t bytes = 0;
    for (const std::string &name : leftovers(folder)) {
        struct stat info
        {
        };
        if (::stat((folder + "/" + name).c_str(), &info) == 0)
            bytes += static_cast<std::uint64_t>(info.st_size);
    }
    return bytes;
}

TEST_P(SignalledRun, leaves_the_old_output_and_no_temporary_file)
{
    const SignalCase &c = GetParam();
    const std::string folder = freshFolder();
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(pipeEnds[0], STDIN_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        const std::string out = folder + "/out.csv";
        ::execl(KOVCALC_PATH, KOVCALC_PATH, "--silencio", "-o", out.c_str(),
                static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(pipeEnds[0]);
    std::string fed;
    if (c.rowsBefore >= 0) {
        fed = header;
        for (int i = 0; i < c.rowsBefore; ++i)
            fed += "t" + std::to_string(i) + ";70;1,75;10;30;30;90\n";
        ASSERT_EQ(::write(pipeEnds[1], fed.data(), fed.size()),
                  static_cast<ssize_t>(fed.size()));
    }
    // Polled, with a deadline, rather than slept through.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    if (c.rowsBefore >= 0) {
        while (leftovers(folder).empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (c.waitForOutput) {
        while (temporaryBytes(folder) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_GT(temporaryBytes(folder), 0u) << "the run never wrote";
    }
    ASSERT_EQ(::kill(child, c.signal), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(pipeEnds[1]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    EXPECT_EQ(readFile(folder + "/out.csv"), oldResults);
    EXPECT_EQ(leftovers(folder), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, SignalledRun, testing::ValuesIn(signalCases),
                         [](const testing::TestParamInfo<SignalCase> &each) {
                             return std::string(each.param.name);
                         });

} // namespace
