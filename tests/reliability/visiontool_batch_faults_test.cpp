// visiontool's batch (band --jobs N --json) when things break in the middle
// of a run: a worker process killed, an input file deleted, another one
// truncated. Each fault gives an error record for the input it hit, every
// other input is measured, and there is exactly one record per input, in
// input order. The test reads the records as the tool prints them and
// strikes once the run is under way.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "tool_runner.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Frames large enough that the run lasts a good part of a second, so the
// faults strike while most inputs are still to come.
constexpr int kFrames = 100;
constexpr const char* kRoi = "100,50,700,550";

// A bright 800 x 600 frame with a dark vertical band about 100 pixels wide
// and a little noise.
std::string BandFrame(int index) {
    std::mt19937 gen(uint32_t(index) + 1);
    std::uniform_int_distribution<int> noise(-3, 3);
    const double at = 300 + index % 20;
    return vt_test::PgmBytes(vt_test::Draw(
        800, 600, [&](double x, double) { return uint8_t(((x >= at && x < at + 100) ? 50 : 200) + noise(gen)); }));
}

std::vector<std::string> WriteFrames(const vt_test::ScratchDir& dir) {
    std::vector<std::string> names;
    for (int i = 0; i < kFrames; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame%04d.pgm", i);
        vt_test::WriteFile(dir / name, BandFrame(i));
        names.push_back(name);
    }
    return names;
}

// visiontool started in `dir`, its standard output read line by line as it
// comes (standard error to a file).
class StreamingRun {
  public:
    StreamingRun(const vt_test::ScratchDir& dir, const std::vector<std::string>& args) {
        int fds[2];
        if (pipe(fds) != 0) std::abort();
        const std::string err = dir / ".stderr";
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(dir.path().c_str()) != 0) _exit(127);
            dup2(fds[1], 1);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(e, 2);
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> argv{const_cast<char*>(VISIONTOOL_PATH)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(VISIONTOOL_PATH, argv.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
        errPath_ = err;
    }
    ~StreamingRun() {
        if (out_ >= 0) close(out_);
        if (pid_ > 0) Wait();
    }

    // The next line, false at the end of the output.
    bool Next(std::string& line) {
        while (true) {
            const size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return true;
            }
            char chunk[4096];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer_.append(chunk, size_t(n));
        }
    }

    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    pid_t pid() const { return pid_; }
    // Holds the tool's own process (its workers run on) and lets it go on.
    void Stop() { kill(pid_, SIGSTOP); }
    void Continue() { kill(pid_, SIGCONT); }
    std::string Errors() const { return vt_test::ReadFile(errPath_); }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_, errPath_;
};

// The processes whose parent is `parent` (the batch's workers).
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    while (const dirent* e = proc ? readdir(proc) : nullptr) {
        const pid_t pid = pid_t(std::atoi(e->d_name));
        if (pid <= 0) continue;
        const std::string stat = vt_test::ReadFile("/proc/" + std::to_string(pid) + "/stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
            children.push_back(pid);
    }
    if (proc) closedir(proc);
    return children;
}

// Runs the batch over the frames; after `strikeAfter` records, strike(run).
// Returns the records, checked to be one per input in input order.
std::vector<json> RunBatch(const vt_test::ScratchDir& dir, const std::vector<std::string>& frames, int strikeAfter,
                           const std::function<void(StreamingRun&)>& strike, int* exitCode) {
    std::vector<std::string> args{"band"};
    args.insert(args.end(), frames.begin(), frames.end());
    for (const char* a : {"--roi", kRoi, "--json", "--jobs", "3"}) args.push_back(a);
    StreamingRun run(dir, args);
    std::vector<json> records;
    std::string line;
    while (run.Next(line)) {
        records.push_back(json::parse(line, nullptr, false));
        EXPECT_FALSE(records.back().is_discarded()) << "not a JSON record: " << line;
        if (int(records.size()) == strikeAfter) strike(run);
    }
    const std::string errors = run.Errors();
    *exitCode = run.Wait();
    EXPECT_EQ(records.size(), frames.size()) << errors;
    for (size_t i = 0; i < records.size() && i < frames.size(); ++i)
        EXPECT_EQ(records[i].value("image", std::string()), frames[i]) << "record " << i << " out of order";
    return records;
}

// The indexes of the error records.
std::vector<size_t> Errors(const std::vector<json>& records) {
    std::vector<size_t> at;
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].contains("error")) at.push_back(i);
    return at;
}

void ExpectMeasured(const std::vector<json>& records, const std::vector<size_t>& except) {
    for (size_t i = 0; i < records.size(); ++i) {
        if (std::find(except.begin(), except.end(), i) != except.end()) continue;
        EXPECT_FALSE(records[i].contains("error")) << records[i].dump();
        EXPECT_TRUE(records[i].value("located", false)) << records[i].dump();
    }
}

// A worker killed: its input, if it was measuring one, gets an error record
// naming the worker, and nothing else fails.
void ExpectKilledWorkerHandled(const std::vector<json>& records, int code) {
    const std::vector<size_t> errors = Errors(records);
    ASSERT_LE(errors.size(), 1u) << "one worker killed, more than one input failed";
    for (size_t i : errors)
        EXPECT_NE(records[i].value("error", std::string()).find("worker process"), std::string::npos)
            << records[i].dump();
    ExpectMeasured(records, errors);
    EXPECT_EQ(code, errors.empty() ? 0 : 1);
}

void KillOneWorker(StreamingRun& run) {
    const std::vector<pid_t> workers = ChildrenOf(run.pid());
    ASSERT_FALSE(workers.empty()) << "no worker process";
    ASSERT_EQ(kill(workers.front(), SIGKILL), 0);
}

TEST(VisiontoolBatchFaults, WorkerKilledWhileMeasuring) {
    vt_test::ScratchDir dir;
    const std::vector<std::string> frames = WriteFrames(dir);
    int code = -1;
    const std::vector<json> records = RunBatch(dir, frames, 20, KillOneWorker, &code);
    ExpectKilledWorkerHandled(records, code);
}

// The tool held while its workers finish their tasks, a worker killed while
// it waits for the next one, the tool let go: the task the tool then hands
// to the dead worker still ends in exactly one record (a fresh worker takes
// it), and no record after it is lost.
TEST(VisiontoolBatchFaults, WorkerKilledBetweenTwoTasks) {
    vt_test::ScratchDir dir;
    const std::vector<std::string> frames = WriteFrames(dir);
    int code = -1;
    const std::vector<json> records = RunBatch(
        dir, frames, 20,
        [](StreamingRun& run) {
            run.Stop();
            usleep(300 * 1000);  // each task takes a few milliseconds
            KillOneWorker(run);
            usleep(100 * 1000);
            run.Continue();
        },
        &code);
    ExpectKilledWorkerHandled(records, code);
}

// Files deleted and truncated while the tool is held (so neither has been
// read yet): exactly those two get error records.
TEST(VisiontoolBatchFaults, DeletedAndTruncatedFilesGiveErrorRecords) {
    vt_test::ScratchDir dir;
    const std::vector<std::string> frames = WriteFrames(dir);
    const size_t deleted = kFrames - 10, truncated = kFrames - 25;
    int code = -1;
    const std::vector<json> records = RunBatch(
        dir, frames, 10,
        [&](StreamingRun& run) {
            run.Stop();
            fs::remove(dir / frames[deleted]);
            fs::resize_file(dir / frames[truncated], fs::file_size(dir / frames[truncated]) / 2);
            run.Continue();
        },
        &code);
    EXPECT_EQ(Errors(records), (std::vector<size_t>{truncated, deleted}));
    ExpectMeasured(records, {truncated, deleted});
    EXPECT_EQ(code, 1);
}

}  // namespace
