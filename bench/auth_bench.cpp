// Sign-ins per second through the sign-in service, against the bare argon2id
// verification that dominates each sign-in, both with 8 at a time.
#include <benchmark/benchmark.h>
#include <sodium.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "auth/AuthServer.h"
#include "auth/PasswordHasher.h"
#include "platform/services/AuthClient.h"

using namespace sanctuary;
using namespace std::chrono_literals;

namespace {

// Times sign-ins in batches of 16 in two ways. Both benchmarks share one Setup, built on first
// use, which starts the service, stores one password hash under every account and readies a client
// per account. The first benchmark starts all its sign-in tasks and then waits for them, while the
// second has plain threads verify the same hash directly. Both count items by the same formula, so
// their rates can be compared.
constexpr int clients = 8;
constexpr int signInsPerClient = 2;
constexpr const char* password = "benchmark password";

// Registration and sign-in both build the address here, so client i always meets account i.
std::string email(int client) { return "bench" + std::to_string(client) + "@example.org"; }

// One service on loopback with 8 accounts, and 8 clients that know its endpoints.
// One account per client: parallel attempts on one address count against its
// failure limit before they are checked.
struct Setup {
    Setup() : folder(std::filesystem::temp_directory_path() / ("sanctuary-auth-bench-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        auth::AuthServerOptions options;
        options.address = "127.0.0.1";
        options.port = 0;
        // This makes 16 threads, one for each sign-in started in an iteration (8 clients times 2).
        options.threads = 2 * clients;
        options.service.databasePath = (folder / "accounts.db").string();
        server = std::make_unique<auth::AuthServer>(options);
        std::string error;
        if (!server->start(&error)) throw std::runtime_error(error);
        // Hashed once and shared by all accounts, because argon2id is slow by design. Using the
        // service's own hasher gives the baseline a hash with the same cost settings as the
        // accounts have.
        hash = server->service().hasher().hash(password);
        for (int i = 0; i < clients; ++i) {
            server->service().accounts().add(email(i), "Bench", hash, server->service().now());
            AuthClientOptions clientOptions;
            clientOptions.serviceUrl = server->url();  // no data folder: nothing written on the client side
            signInClients.push_back(AuthClient::create(clientOptions));
            // Discovery finishes here, so its cost does not fall into the first timed iteration.
            if (!signInClients.back()->checkService().wait(10s)) throw std::runtime_error("no discovery");
        }
    }
    ~Setup() {
        // Clients go before the server they talk to, and the folder goes last because the server's
        // database lies in it.
        signInClients.clear();
        server.reset();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::unique_ptr<auth::AuthServer> server;
    std::string hash;
    std::vector<std::shared_ptr<AuthClient>> signInClients;
};

Setup& setup() {
    // Built on the first call, which both benchmarks make before their timed loop, and kept until
    // the program exits.
    static Setup instance;
    return instance;
}

void SignIn8Clients_ours(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        std::vector<Task<AuthClient::User>> tasks;
        // No task is waited for until all 16 have been started, so the sign-ins overlap.
        for (int round = 0; round < signInsPerClient; ++round)
            for (int i = 0; i < clients; ++i)
                tasks.push_back(s.signInClients[i]->signInWithEmailAndPassword(email(i), password));
        for (auto& task : tasks) {
            if (!task.wait(60s) || !task.isSucceeded()) {
                state.SkipWithError(task.isFaulted() ? task.error().fullDescription().c_str() : "a sign-in did not finish");
                return;
            }
        }
    }
    // With 4 iterations this is 4 * 8 * 2 = 64 sign-ins.
    state.SetItemsProcessed(state.iterations() * clients * signInsPerClient);
    state.SetLabel("<=1.3x");
}

void SignIn8Clients_baseline(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (int i = 0; i < clients; ++i)
            threads.emplace_back([&] {
                // The threads only read the shared hash, so they need no lock. DoNotOptimize keeps
                // the otherwise unused result alive.
                for (int round = 0; round < signInsPerClient; ++round)
                    benchmark::DoNotOptimize(crypto_pwhash_str_verify(s.hash.c_str(), password, std::strlen(password)));
            });
        for (auto& thread : threads) thread.join();
    }
    state.SetItemsProcessed(state.iterations() * clients * signInsPerClient);
}

}  // namespace

// Bounded: 16 sign-ins per iteration, a few iterations.
BENCHMARK(SignIn8Clients_ours)->Name("SignIn8Clients/ours")->Iterations(4)->UseRealTime()->Unit(benchmark::kMillisecond);
// Wall-clock time is needed because the work runs on other threads, which the benchmark thread's
// own CPU time would leave out.
BENCHMARK(SignIn8Clients_baseline)
    ->Name("SignIn8Clients/baseline")
    ->Iterations(4)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
