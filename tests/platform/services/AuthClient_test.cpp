/*
 * Runs AuthClient against a sign-in service on the loopback address and checks what callers see:
 * task outcomes, the current user, state notifications and the session file. The client works on a
 * thread of its own, so tests wait on the task or poll with eventually before they look at
 * anything that thread changes. A restart is imitated by dropping one client and creating another
 * on the same data directory, where the session file carries the refresh token over. A second,
 * deliberately awkward HTTP server covers answers that are too large or do not arrive in time.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/Settings.h"
#include "platform/services/AuthClient.h"
#include "support/RunningAuthService.h"
#include "support/World.h"

using namespace sanctuary;
using namespace sanctuary::test;
using namespace std::chrono_literals;

namespace {

// Counts state-changed notifications and remembers the thread of the last one.
struct StateRecorder {
    // Both fields are atomic because the client's worker writes them while the test thread reads
    // them.
    std::atomic<int> count{0};
    std::atomic<std::thread::id> thread{};

    // Attach before start() or a sign-in, or the first notification may go uncounted. The
    // subscription holds a pointer to this recorder and is not removed here, so the recorder must
    // stay in place for as long as the client can notify.
    void attach(AuthClient& client) {
        client.stateChanged().subscribe([this](const AuthClient&, const AuthStateChangedArgs&) {
            // Stored before the count goes up, so a test that has seen the new count also reads
            // the thread that belongs to it.
            thread = std::this_thread::get_id();
            ++count;
        });
    }
};

// A file that cannot be opened gives an empty text, just like an empty file; tests that care about
// the difference ask the file system.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The messages of an aggregate's inner errors, one per line.
std::string innerMessages(const ServiceError& error) {
    std::string text;
    // Goes one level deep only: a nested aggregate adds its own message, not those inside it. The
    // line break goes between messages, so a single error compares equal to its plain text.
    for (const ServiceError& inner : error.innerErrors()) text += (text.empty() ? "" : "\n") + inner.message();
    return text;
}

// A stand-in for a sign-in service that answers its metadata badly: far too
// much of it, or only when the test lets it.
class MisbehavingService {
public:
    // The order matters: routes are registered before the server listens, and the port is bound
    // before the thread starts, so url() is already right when a handler or a test calls it. The
    // constructor then waits for the server to run, so a test does not race its start.
    MisbehavingService() {
        server_.Get("/.well-known/oauth-authorization-server", [this](const httplib::Request&, httplib::Response& res) {
            std::string issuer = url();
            // Valid and usable but for its size.
            res.set_content(R"({"issuer":")" + issuer + R"(","token_endpoint":")" + issuer +
                                R"(/oauth/token","userinfo_endpoint":")" + issuer + R"(/oauth/userinfo","pad":")" +
                                std::string(200 * 1024, 'x') + "\"}",
                            "application/json");
        });
        // The path of the service address follows the well-known path, so a client given url() +
        // "/stuck" asks here.
        server_.Get("/.well-known/oauth-authorization-server/stuck",
                    [this](const httplib::Request&, httplib::Response& res) {
                        std::unique_lock lock(mutex_);
                        // The predicate covers spurious wake-ups and a release that came before
                        // the wait began.
                        released_.wait(lock, [this] { return release_; });
                        res.set_content("{}", "application/json");
                    });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        eventually([this] { return server_.is_running(); });
    }
    ~MisbehavingService() {
        {
            // Changed under the lock, so a handler that has just found release_ false cannot miss
            // the wake-up on its way to sleep.
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        // Must come before the stop and join: a handler still waiting would keep the server's
        // thread from finishing, and the join would hang.
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    int port_ = 0;
    std::thread thread_;
};

// Each test gets a fresh service with one account and a fresh world. Clients made by client()
// share the service address and data directory, so a second one finds the session file the first
// one left.
class AuthClientTest : public ::testing::Test {
protected:
    AuthClientTest() { service.addAccount("ada@example.org", "correct horse", "Ada Lovelace"); }

    // Only creates the client. A remembered session is taken up when the test calls start().
    std::shared_ptr<AuthClient> client() {
        AuthClientOptions options;
        options.serviceUrl = service.url();
        options.dataDirectory = world.dataDir().string();
        return AuthClient::create(options);
    }

    // Signs in and waits for the outcome.
    Task<AuthClient::User> signIn(AuthClient& c, const std::string& email, const std::string& password) {
        auto task = c.signInWithEmailAndPassword(email, password);
        // A timeout marks the test as failed but does not stop it, so the returned task may then
        // be unfinished.
        EXPECT_TRUE(task.wait(10s));
        return task;
    }

    RunningAuthService service;
    World world;
};

}  // namespace

TEST_F(AuthClientTest, DependencyCheckAnswersAvailableWhenDiscoveryAnswers) {
    auto task = client()->checkService();
    ASSERT_TRUE(task.wait(10s));
    EXPECT_EQ(task.result(), DependencyStatus::Available);
    // Zero is pinned as the good outcome, so code that looks at the number alone can tell success
    // from failure.
    EXPECT_EQ(static_cast<int>(task.result()), 0);
}

TEST_F(AuthClientTest, DependencyCheckFailsPrintablyWhenNothingListens) {
    // A port that was just free again.
    int port = 0;
    {
        // Lives only in this block. Its port number outlasts it, so the check below meets a port
        // that was in use a moment ago and now has no listener.
        RunningAuthService gone;
        port = gone.port();
    }
    AuthClientOptions options;
    options.serviceUrl = "http://127.0.0.1:" + std::to_string(port);
    auto task = AuthClient::create(options)->checkService();
    ASSERT_TRUE(task.wait(10s));
    EXPECT_EQ(task.result(), DependencyStatus::ServiceUnreachable);
    EXPECT_NE(static_cast<int>(task.result()), 0);
    EXPECT_EQ(toString(task.result()), "ServiceUnreachable");

    // Text that does not parse as an address has its own status, apart from a good address where
    // nobody answers.
    options.serviceUrl = "not a service address";
    auto malformed = AuthClient::create(options)->checkService();
    ASSERT_TRUE(malformed.wait(10s));
    EXPECT_EQ(malformed.result(), DependencyStatus::InvalidServiceUrl);
}

TEST_F(AuthClientTest, SignInGivesTheUserAndNotifiesOnTheClientsThread) {
    auto c = client();
    StateRecorder state;
    state.attach(*c);
    std::atomic<std::thread::id> continuationThread{};
    auto task = c->signInWithEmailAndPassword("ada@example.org", "correct horse");
    // Captures a local by reference, so the test must see the continuation run before it ends; the
    // poll below does that.
    task.continueWith([&](const Task<AuthClient::User>&) { continuationThread = std::this_thread::get_id(); });
    ASSERT_TRUE(task.wait(10s));
    ASSERT_TRUE(task.isSucceeded());

    const AuthUser& user = *task.result();
    EXPECT_EQ(user.userId, service.account("ada@example.org")->subject);
    EXPECT_EQ(user.displayName, "Ada Lovelace");
    EXPECT_EQ(user.email, "ada@example.org");
    // The client keeps the very user object that the task hands out, not an equal copy.
    EXPECT_EQ(c->currentUser(), task.result());
    // The notification comes before the task completes, from the worker.
    EXPECT_EQ(state.count, 1);
    EXPECT_NE(state.thread.load(), std::this_thread::get_id());
    // wait() can return before the continuation has run, hence the poll. A default-constructed id
    // belongs to no running thread, so it serves as "not yet".
    ASSERT_TRUE(eventually([&] { return continuationThread.load() != std::thread::id(); }));
    EXPECT_EQ(continuationThread.load(), state.thread.load());

    // Attached after the completion, a continuation still runs on the worker.
    std::atomic<std::thread::id> late{};
    task.continueWith([&](const Task<AuthClient::User>&) { late = std::this_thread::get_id(); });
    ASSERT_TRUE(eventually([&] { return late.load() != std::thread::id(); }));
    EXPECT_EQ(late.load(), state.thread.load());
}

TEST_F(AuthClientTest, FailedSignInCarriesTheServicesTexts) {
    auto c = client();
    StateRecorder state;
    state.attach(*c);
    auto wrong = signIn(*c, "ada@example.org", "wrong horse");
    ASSERT_TRUE(wrong.isFaulted());
    EXPECT_TRUE(wrong.error().isAggregate());
    EXPECT_EQ(innerMessages(wrong.error()), "Wrong e-mail address or password.");
    // The message is meant for the player; the service's error code shows up only in the full
    // description.
    EXPECT_NE(wrong.error().fullDescription().find("invalid_grant"), std::string::npos);
    // An unknown address gets the same words as a wrong password, so the text does not tell
    // whether an account exists.
    EXPECT_EQ(innerMessages(signIn(*c, "nobody@example.org", "correct horse").error()),
              "Wrong e-mail address or password.");
    EXPECT_EQ(innerMessages(signIn(*c, "ada@example.org", "").error()), "Enter your e-mail address and password.");

    // Four more failures make five for this address; the empty password did not count.
    for (int i = 0; i < 4; ++i) signIn(*c, "ada@example.org", "wrong horse");
    // Once throttled, the right password is refused as well, so this attempt proves the limit and
    // not the password check.
    auto throttled = signIn(*c, "ada@example.org", "correct horse");
    ASSERT_TRUE(throttled.isFaulted());
    EXPECT_EQ(innerMessages(throttled.error()), "Too many failed sign-in attempts. Try again in 15 minutes.");
    EXPECT_EQ(c->currentUser(), nullptr);
    // No sign-in succeeded, so the user never changed and no notification was due.
    EXPECT_EQ(state.count, 0);
}

TEST_F(AuthClientTest, SignInWithoutServiceFaultsWithAReachabilityText) {
    AuthClientOptions options;
    // Relies on nothing listening on port 1 of the local machine.
    options.serviceUrl = "http://127.0.0.1:1";
    auto task = AuthClient::create(options)->signInWithEmailAndPassword("ada@example.org", "correct horse");
    ASSERT_TRUE(task.wait(10s));
    ASSERT_TRUE(task.isFaulted());
    EXPECT_EQ(innerMessages(task.error()),
              "The sign-in service cannot be reached. Check the connection and try again.");
}

TEST_F(AuthClientTest, SignOutForgetsTheUserAndRevokesTheSession) {
    auto c = client();
    StateRecorder state;
    state.attach(*c);
    ASSERT_TRUE(signIn(*c, "ada@example.org", "correct horse").isSucceeded());
    ASSERT_TRUE(std::filesystem::exists(c->sessionFilePath()));
    int64_t account = service.account("ada@example.org")->id;
    // Shows that a session exists, so the zero further down can only come from the sign-out.
    EXPECT_EQ(service.service().sessions().sessionCount(account), 1);

    c->signOut();
    // Immediate for the caller; the notification follows on the worker.
    EXPECT_EQ(c->currentUser(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(c->sessionFilePath()));
    // One notification for the sign-in and one for the sign-out. The revocation also runs behind
    // the caller's back, so it is polled for too.
    ASSERT_TRUE(eventually([&] { return state.count == 2; }));
    ASSERT_TRUE(eventually([&] { return service.service().sessions().sessionCount(account) == 0; }));

    // Signing out again changes nothing and says nothing.
    c->signOut();
    // That nothing happens can only be checked by giving the worker time to do it.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(state.count, 2);
}

TEST_F(AuthClientTest, SignOutDuringASignInCancelsIt) {
    auto c = client();
    auto task = c->signInWithEmailAndPassword("ada@example.org", "correct horse");
    // Follows at once, normally while the request is still on its way. The task must then end as
    // canceled, not faulted, so callers can tell it from a failure.
    c->signOut();
    ASSERT_TRUE(task.wait(10s));
    EXPECT_TRUE(task.isCanceled());
    EXPECT_EQ(c->currentUser(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(c->sessionFilePath()));
    // The service may already have opened a session by the time the sign-in is canceled; that one
    // must be revoked as well. If none was opened the count is zero from the start.
    EXPECT_TRUE(eventually([&] {
        return service.service().sessions().sessionCount(service.account("ada@example.org")->id) == 0;
    }));

    // After a shutdown nothing is sent any more.
    c->shutdown();
    auto late = c->signInWithEmailAndPassword("ada@example.org", "correct horse");
    // There is no wait here: after shutdown the task is already canceled when it is returned.
    EXPECT_TRUE(late.isCanceled());
}

TEST_F(AuthClientTest, ATokenRememberedForAnotherServiceIsNeverSent) {
    auto c = client();
    // An output stream does not create folders, so this comes first.
    std::filesystem::create_directories(std::filesystem::path(c->sessionFilePath()).parent_path());
    // The file names the service that issued the token, which is how start() can tell that it
    // belongs elsewhere. The temporary stream closes at the end of the statement, so the text is
    // on disk before the client reads it.
    std::ofstream(c->sessionFilePath()) << R"({"service":"http://127.0.0.1:1","refresh_token":"elsewhere-token"})";
    StateRecorder state;
    state.attach(*c);
    c->start();
    // start() reports once even when it ends with no user, so listeners learn that the check is
    // over.
    ASSERT_TRUE(eventually([&] { return state.count == 1; }));
    EXPECT_EQ(c->currentUser(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(c->sessionFilePath()));
    for (const std::string& line : service.logLines()) EXPECT_EQ(line.find("/oauth/token"), std::string::npos) << line;
}

TEST_F(AuthClientTest, RestartReportsTheRememberedUser) {
    std::string firstToken;
    {
        // Dropped at the end of the block without a sign-out, which leaves both the file and the
        // service's session in place.
        auto first = client();
        ASSERT_TRUE(signIn(*first, "ada@example.org", "correct horse").isSucceeded());
        firstToken = fileText(first->sessionFilePath());
    }
    auto again = client();
    StateRecorder state;
    state.attach(*again);
    again->start();
    ASSERT_TRUE(eventually([&] { return state.count == 1; }));
    ASSERT_NE(again->currentUser(), nullptr);
    EXPECT_EQ(again->currentUser()->email, "ada@example.org");
    EXPECT_EQ(again->currentUser()->displayName, "Ada Lovelace");
    // The refresh rotated the remembered token.
    EXPECT_NE(fileText(again->sessionFilePath()), firstToken);
    // Still one session: the refresh continued the old one and did not open another.
    EXPECT_EQ(service.service().sessions().sessionCount(service.account("ada@example.org")->id), 1);
}

TEST_F(AuthClientTest, RestartWithAnEndedSessionReportsNoUserAndForgetsIt) {
    {
        auto first = client();
        ASSERT_TRUE(signIn(*first, "ada@example.org", "correct horse").isSucceeded());
    }
    // Ends the session on the service alone; the client's file still holds the token and looks
    // usable until it is tried.
    service.service().sessions().revokeAll(service.account("ada@example.org")->id);
    auto again = client();
    StateRecorder state;
    state.attach(*again);
    again->start();
    ASSERT_TRUE(eventually([&] { return state.count == 1; }));
    EXPECT_EQ(again->currentUser(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(again->sessionFilePath()));
}

TEST_F(AuthClientTest, RestartWhileTheServiceIsDownKeepsTheSessionForLater) {
    {
        auto first = client();
        ASSERT_TRUE(signIn(*first, "ada@example.org", "correct horse").isSucceeded());
    }
    // Same service address, nothing answering there now.
    std::string path = client()->sessionFilePath();
    // Kept for comparison: a service that is down has not refused the token, so the file must stay
    // exactly as it was. In the test above the service did refuse it, and the file goes.
    std::string before = fileText(path);
    service.server().stop();
    auto offline = client();
    StateRecorder state;
    state.attach(*offline);
    offline->start();
    ASSERT_TRUE(eventually([&] { return state.count == 1; }));
    EXPECT_EQ(offline->currentUser(), nullptr);
    EXPECT_EQ(fileText(path), before);
}

TEST_F(AuthClientTest, SessionFileIsPrivateAndHoldsOnlyTheRefreshToken) {
    auto c = client();
    ASSERT_TRUE(signIn(*c, "ada@example.org", "correct horse").isSucceeded());
    struct stat file {};
    ASSERT_EQ(::stat(c->sessionFilePath().c_str(), &file), 0);
    // Exactly read and write for the owner.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    struct stat folder {};
    ASSERT_EQ(::stat(std::filesystem::path(c->sessionFilePath()).parent_path().c_str(), &folder), 0);
    // Checks only the group and other bits, which must all be clear; the owner's bits are left
    // open here.
    EXPECT_EQ(folder.st_mode & 0077, 0u);

    std::string text = fileText(c->sessionFilePath());
    EXPECT_EQ(text.find("correct horse"), std::string::npos);
    // The percent-encoded form in which a password with a space can appear in a form request.
    EXPECT_EQ(text.find("correct%20horse"), std::string::npos);
    EXPECT_NE(text.find("refresh_token"), std::string::npos);
    EXPECT_EQ(text.find("access_token"), std::string::npos);
    // Not the save file's folder either.
    EXPECT_FALSE(std::filesystem::exists(world.dataDir() / "game_save"));
}

TEST_F(AuthClientTest, AnExistingSessionFolderIsMadePrivate) {
    auto folder = world.dataDir() / "auth";
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0755);
    auto c = client();
    ASSERT_TRUE(signIn(*c, "ada@example.org", "correct horse").isSucceeded());
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The folder starts at 0755, so the client has to tighten one it did not create.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(AuthClientLimits, OversizedAndEndlessAnswersAndNamedPlainHostsAreRefused) {
    MisbehavingService bad;
    struct Case {
        const char* name;
        std::string serviceUrl;
        DependencyStatus status;
    };
    // The named hosts get the port the server really listens on: from an address ending in
    // ":54321", the part after the last colon is "54321". A closed port therefore cannot explain
    // their refusal, and their status is InvalidServiceUrl, not ServiceUnreachable.
    const std::vector<Case> cases = {
        {"answer over the size cap", bad.url(), DependencyStatus::ServiceUnreachable},
        {"answer that never comes", bad.url() + "/stuck", DependencyStatus::ServiceUnreachable},
        // Looks like loopback but is a name for the resolver: no secret goes there in the clear.
        {"plain http to a name", "http://127.0.0.300:" + bad.url().substr(bad.url().rfind(':') + 1),
         DependencyStatus::InvalidServiceUrl},
        {"plain http to localhost", "http://localhost:" + bad.url().substr(bad.url().rfind(':') + 1),
         DependencyStatus::InvalidServiceUrl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AuthClientOptions options;
        options.serviceUrl = c.serviceUrl;
        // Short enough for the stuck request to give up well inside the ten-second wait.
        options.requestTimeout = 500;
        auto task = AuthClient::create(options)->checkService();
        ASSERT_TRUE(task.wait(10s));
        EXPECT_EQ(task.result(), c.status);
    }
}

TEST_F(AuthClientTest, DefaultInstanceComesFromTheEngineSettings) {
    world.engine().settings().set("authServiceUrl", service.url());
    {
        auto first = client();
        ASSERT_TRUE(signIn(*first, "ada@example.org", "correct horse").isSucceeded());
    }
    StateRecorder state;
    // A plain pointer, written on another thread. It is safe to read only after ready is seen as
    // true, since ready is set last.
    std::shared_ptr<AuthClient> stored;
    std::atomic<bool> ready{false};
    // As the landing scene does it: take the client and subscribe in the continuation.
    AuthClient::checkDependencies(world.engine()).continueWith([&](const Task<DependencyStatus>& check) {
        if (check.result() != DependencyStatus::Available) return;
        stored = AuthClient::defaultInstance();
        // Subscribing this late must still catch the report about the remembered user; the count
        // of one below depends on it.
        state.attach(*stored);
        ready = true;
    });
    ASSERT_TRUE(eventually([&] { return ready && state.count == 1; }));
    EXPECT_EQ(stored, AuthClient::defaultInstance());
    ASSERT_NE(stored->currentUser(), nullptr);
    EXPECT_EQ(stored->currentUser()->email, "ada@example.org");
    // The default instance is shared by the whole process, so it is cleared to keep it from
    // reaching the next test. The local pointer still holds its own reference.
    AuthClient::resetDefaultInstance();
    EXPECT_EQ(AuthClient::defaultInstance(), nullptr);
}

TEST(ServiceErrorText, FullDescriptionShowsNestedErrors) {
    ServiceError error = ServiceError::aggregate(
        {ServiceError("A", "code a"), ServiceError::aggregate({ServiceError("B"), ServiceError("C")})});
    // Each level of nesting indents by two more spaces, and the bracketed code appears only for an
    // error that has one.
    EXPECT_EQ(error.fullDescription(),
              "AggregateError: One or more errors occurred.\n"
              "  ---> ServiceError: A [code a]\n"
              "  ---> AggregateError: One or more errors occurred.\n"
              "    ---> ServiceError: B\n"
              "    ---> ServiceError: C");
    EXPECT_TRUE(error.innerErrors()[1].isAggregate());
    EXPECT_FALSE(error.innerErrors()[0].isAggregate());
}
