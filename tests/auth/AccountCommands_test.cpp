/*
 * Checks the account commands from two sides: by running the built sanctuary-auth program and by
 * calling AccountCommands in this process. An AuthService opened on the same database file then
 * shows the effect, through sign-ins, session counts and account lookups. runTool() feeds the
 * program's standard input and collects its exit code and both output streams, while signIn() asks
 * the service for a token without any network. The last test instead keeps the program running as
 * a server, calls it from several threads and stops it with a signal.
 */
#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "auth/AccountCommands.h"
#include "support/RunningAuthService.h"

using namespace sanctuary;
using namespace sanctuary::test;

// POSIX leaves it to the program to declare this variable. It is handed to posix_spawn so that the
// child gets the same environment as the test.
extern char** environ;

namespace {

// An exit code of -1 means that the program didn't start or didn't exit by itself; a real exit
// status lies between 0 and 255.
struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Reads until end of file, which on a pipe comes only when every write end is closed. The caller
// must therefore close its own copy of the write end first, or this never returns.
std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    return text;
}

// Runs the sanctuary-auth executable with `input` on its standard input.
ToolRun runTool(const std::vector<std::string>& arguments, const std::string& input) {
    std::string program = std::string(SANCTUARY_BINARY_DIR) + "/sanctuary-auth";
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in the order they are added: first the pipe ends become its
    // standard streams, then the six original descriptors are closed. If the child kept in[1], it
    // would hold its own input open and never see its end.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<char*> argv{program.data()};
    // The argument array needs writable char pointers, so it points into these copies. They must
    // stay alive and unchanged until the spawn call returns.
    std::vector<std::string> copies = arguments;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Returns the error number itself, with 0 for success. The full path is used, so PATH isn't
    // searched.
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends. Keeping out[1] or err[1] open would leave readAll()
    // waiting after the child has gone.
    for (int fd : {in[0], out[1], err[1]}) ::close(fd);
    ToolRun run;
    if (rc != 0) return run;
    (void)!::write(in[1], input.data(), input.size());
    ::close(in[1]);
    run.out = readAll(out[0]);
    run.err = readAll(err[0]);
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    // Collects the child so that it doesn't remain as a zombie. Both streams have reached their
    // end by now.
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status, so it is reported as -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The address and password go into the form body as they are, so callers must pass them already
// encoded: "%40" for "@" and "+" for a space.
auth::AuthAnswer signIn(auth::AuthService& service, const std::string& email, const std::string& password) {
    auth::AuthRequest request;
    request.method = "POST";
    request.contentType = "application/x-www-form-urlencoded";
    request.body = "grant_type=password&username=" + email + "&password=" + password;
    return service.token(request);
}

class AccountCommandsTest : public ::testing::Test {
protected:
    // Clears what an earlier process with the same id may have left, then makes an empty folder.
    // It must be declared before the database path, which is built from it.
    std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("sanctuary-auth-cli-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        return path;
    }();
    std::string database = (folder / "accounts.db").string();

    ~AccountCommandsTest() override { std::filesystem::remove_all(folder); }

    // Points objects in this process at the same file that the tool gets through --db.
    auth::AuthServiceOptions options() const {
        auth::AuthServiceOptions o;
        o.databasePath = database;
        return o;
    }
};

}  // namespace

TEST_F(AccountCommandsTest, ToolAddsAUserWithThePasswordFromStandardInput) {
    // The capitals in the address are deliberate: the account is stored and reported in lower
    // case, and the lookups below use that form.
    ToolRun added = runTool({"--db", database, "add-user", "Grace@Example.org", "--name", "Grace"}, "a long secret\n");
    EXPECT_EQ(added.exitCode, 0) << added.err;
    EXPECT_EQ(added.out, "Added the account grace@example.org.\n");
    // Holds only if neither stream contains the password: each find() then gives npos, and the
    // unsigned sum wraps round to the same value as 2 * npos.
    EXPECT_EQ(added.out.find("a long secret") + added.err.find("a long secret"), 2 * std::string::npos);

    // Opened after the tool has exited, so what it finds was really written to the file.
    auth::AuthService service(options());
    EXPECT_EQ(signIn(service, "grace%40example.org", "a+long+secret").status, 200);
    EXPECT_EQ(service.accounts().findByEmail("grace@example.org")->name, "Grace");

    // The --db option also works after the command.
    ToolRun duplicate = runTool({"add-user", "grace@example.org", "--db", database}, "another secret\n");
    EXPECT_EQ(duplicate.exitCode, 1);
    EXPECT_EQ(duplicate.err, "An account with the e-mail address grace@example.org already exists.\n");
}

TEST_F(AccountCommandsTest, ToolRefusesBadInputWithAClearMessage) {
    struct Case {
        std::vector<std::string> arguments;
        std::string input;
        std::string message;
    };
    // Each input breaks one rule and meets the others, so the message shows which check refused
    // it. For example, "long enough!" has exactly 12 characters, so the bad address is what gets
    // reported. The 129 characters are one over the limit.
    const std::vector<Case> cases = {
        {{"add-user", "ada@example.org"}, "\n", "The password must not be empty.\n"},
        {{"add-user", "ada@example.org"}, "", "No password was given on standard input.\n"},
        {{"add-user", "ada@example.org"}, "short\n", "The password must have at least 12 characters.\n"},
        // Eleven characters in 22 bytes: the length counts characters, not bytes.
        {{"add-user", "ada@example.org"}, "ééééééééééé\n",
         "The password must have at least 12 characters.\n"},
        {{"add-user", "ada@example.org"}, std::string(129, 'x') + "\n",
         "The password is too long: it must have at most 128 characters.\n"},
        {{"add-user", "not-an-address"}, "long enough!\n", "\"not-an-address\" is not a valid e-mail address.\n"},
        {{"set-password", "nobody@example.org"}, "long enough!\n",
         "There is no account with the e-mail address nobody@example.org.\n"},
        {{"remove-user", "nobody@example.org"}, "", "There is no account with the e-mail address nobody@example.org.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> arguments{"--db", database};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        ToolRun run = runTool(arguments, c.input);
        EXPECT_EQ(run.exitCode, 1);
        // The whole text is compared, so any extra output on the error stream fails the case as
        // well.
        EXPECT_EQ(run.err, c.message);
    }
    // A password given as an argument is no option at all.
    EXPECT_NE(runTool({"--db", database, "add-user", "ada@example.org", "--password", "x"}, "").exitCode, 0);
}

TEST_F(AccountCommandsTest, SetPasswordReplacesItAndEndsTheSessions) {
    // The commands and the service have the database open at the same time, so the service must
    // notice a change that it didn't make itself.
    auth::AccountCommands commands(options());
    ASSERT_EQ(commands.addUser("ada@example.org", std::nullopt, "first password").exitCode, 0);
    auth::AuthService service(options());
    ASSERT_EQ(signIn(service, "ada%40example.org", "first+password").status, 200);
    int64_t id = service.accounts().findByEmail("ada@example.org")->id;
    // The sign-in above opened this one session; the count must fall to 0 once the password is
    // changed.
    EXPECT_EQ(service.sessions().sessionCount(id), 1);

    // Capitals again: the address must lead to the existing account, and the message names it in
    // lower case.
    auto changed = commands.setPassword("ADA@example.org", "second password");
    EXPECT_EQ(changed.exitCode, 0);
    EXPECT_EQ(changed.message, "Changed the password of ada@example.org and ended its sessions.");
    EXPECT_EQ(service.sessions().sessionCount(id), 0);
    EXPECT_EQ(signIn(service, "ada%40example.org", "first+password").status, 400);
    EXPECT_EQ(signIn(service, "ada%40example.org", "second+password").status, 200);
    EXPECT_EQ(commands.setPassword("ada@example.org", "").message, "The password must not be empty.");
    // "eleven char" has 11 characters, one too few. Called directly, the messages come without the
    // line end that the tool prints after them.
    EXPECT_EQ(commands.setPassword("ada@example.org", "eleven char").message,
              "The password must have at least 12 characters.");
    EXPECT_EQ(commands.setPassword("ada@example.org", std::string(129, 'x')).message,
              "The password is too long: it must have at most 128 characters.");
    // The bounds themselves are fine, and twelve two-byte characters are twelve.
    for (const std::string& fine : {std::string(128, 'x'), std::string("éééééééééééé")})
        EXPECT_EQ(commands.setPassword("ada@example.org", fine).exitCode, 0) << fine;
}

TEST_F(AccountCommandsTest, DatabaseFilesArePrivateToTheUser) {
    ToolRun added = runTool({"--db", database, "add-user", "ada@example.org"}, "a long secret\n");
    ASSERT_EQ(added.exitCode, 0) << added.err;
    auth::AuthService service(options());
    // Signing in makes the service use the database, and it stays open during the loop, so files
    // kept beside the database while it is in use are checked too.
    ASSERT_EQ(signIn(service, "ada%40example.org", "a+long+secret").status, 200);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        struct stat info {};
        ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
        // The mask drops the file type and leaves the permission bits. 0600 lets the owner read
        // and write and gives nobody else access.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << entry.path();
    }
}

TEST_F(AccountCommandsTest, RemoveUserEndsItsSessions) {
    auth::AccountCommands commands(options());
    ASSERT_EQ(commands.addUser("ada@example.org", "Ada", "first password").exitCode, 0);
    auth::AuthService service(options());
    // Signed in before the removal, so that there is a token whose session has to end.
    auto answer = signIn(service, "ada%40example.org", "first+password");
    ASSERT_EQ(answer.status, 200);

    // The removal happens in another process while the service is still open, so the service can't
    // rely on what it looked up before.
    ToolRun removed = runTool({"--db", database, "remove-user", "ada@example.org"}, "");
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_FALSE(service.accounts().findByEmail("ada@example.org"));
    auth::AuthRequest userInfo;
    userInfo.method = "GET";
    std::string token = nlohmann::json::parse(answer.body)["access_token"];
    userInfo.authorization = "Bearer " + token;
    // The token was valid until its account was removed; 401 shows that the session went with the
    // account.
    EXPECT_EQ(service.userInfo(userInfo).status, 401);
}

TEST(AccountCommandsInput, PasswordIsTheFirstLineWithoutItsLineEnd) {
    // Covers a Unix line end with more text after it, a Windows line end, a last line without an
    // end, and no input at all. The last gives nullopt rather than an empty string, which is how
    // the tool can tell "No password was given" from an empty password.
    std::istringstream unix("secret words\nnext"), windows("secret words\r\n"), last("secret words"), none("");
    EXPECT_EQ(auth::AccountCommands::readPasswordLine(unix), "secret words");
    EXPECT_EQ(auth::AccountCommands::readPasswordLine(windows), "secret words");
    EXPECT_EQ(auth::AccountCommands::readPasswordLine(last), "secret words");
    EXPECT_EQ(auth::AccountCommands::readPasswordLine(none), std::nullopt);
}

TEST_F(AccountCommandsTest, ServeLogsFromManyThreadsAndEndsCleanlyOnSigterm) {
    std::string program = std::string(SANCTUARY_BINARY_DIR) + "/sanctuary-auth";
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the error stream is piped, because the log lines read below are written there.
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    posix_spawn_file_actions_addclose(&actions, err[1]);
    // Port 0 lets the system pick a free port, so the test can't clash with another server. The
    // number chosen is then read from the log.
    std::vector<std::string> arguments{program, "--db", database, "serve", "--port", "0", "--threads", "4"};
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(err[1]);

    // The port is in the line that says it listens.
    std::string log;
    size_t listening = std::string::npos;
    char buffer[512];
    // Finding the text isn't enough, since one read may end inside the port number, such as "54"
    // now and "321" in the next read. The loop therefore goes on until that line has its line end.
    while (listening == std::string::npos || log.find('\n', listening) == std::string::npos) {
        ssize_t n = ::read(err[0], buffer, sizeof buffer);
        // End of file here means that the program stopped before it was listening; the check below
        // then fails and shows its log.
        if (n <= 0) break;
        log.append(buffer, static_cast<size_t>(n));
        // Searched again from the start, because the text may be split between two reads.
        listening = log.find("listening on 127.0.0.1:");
    }
    ASSERT_NE(listening, std::string::npos) << log;
    // stoi() stops at the first character that isn't a digit, so the rest of the log does no harm.
    int port = std::stoi(log.substr(listening + std::string("listening on 127.0.0.1:").size()));

    // Requests answered at once on several threads, each of them logging.
    std::vector<std::thread> callers;
    // Eight callers for four server threads, each sending a sign-in and a request for an unknown
    // path: sixteen requests in all. The answers aren't checked, because the test is about the log
    // they cause.
    for (int i = 0; i < 8; ++i)
        callers.emplace_back([port] {
            httplib::Client client("127.0.0.1", port);
            client.Post("/oauth/token", "grant_type=password&username=x%40y.z&password=wrong",
                        "application/x-www-form-urlencoded");
            client.Get("/nothing-here");
        });
    // All calls have ended before the signal is sent, so no request is cut off by the stop.
    for (auto& caller : callers) caller.join();

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    // Returns once the program has closed its error stream, so the lines about stopping are
    // included.
    log += readAll(err[0]);
    ::close(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // SIGTERM ends a process by default, which would count as killed. A normal exit with status 0
    // shows that the program handled the signal and shut down by itself.
    ASSERT_TRUE(WIFEXITED(status)) << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    EXPECT_NE(log.find("stopping"), std::string::npos) << log;
    // Each line whole, each with its stamp.
    std::istringstream lines(log);
    // Searching backwards from position 0 can match only at the start of the line. If two threads
    // mixed their output, a line could begin with something other than its stamp.
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line.rfind("20", 0), 0u) << line;
}
