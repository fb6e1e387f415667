/*
 * batch.cpp - input expansion, the ordered printing of records (table, JSON
 * lines, CSV, progress bar, counts) and the two ways of measuring a list of
 * files: one after the other in this process, or in worker processes.
 *
 * Workers are this program started afresh (posix_spawn of /proc/self/exe with
 * the same command line and VISIONTOOL_WORKER=1 in the environment), never a
 * fork of a process that may run threads. Each worker reads one task at a
 * time, a JSON line {"i", "file", "overlay"}, from its standard input and
 * answers with one JSON line {"i", "found", "reason", "record" | "error"}; its
 * own standard output goes to standard error so that nothing else mixes into
 * the answers. A worker that dies leaves an error record for its file and is
 * replaced. The parent keeps the answers until the earlier ones are printed.
 */
#include "batch.h"

#include <dirent.h>
#include <fcntl.h>
#include <glob.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <set>

#include "image_io.h"
#include "libraries.h"
#include "tool_error.h"

// Turns command-line image arguments into an ordered list of files and runs a measurement or a
// conversion over them. RunMeasurements and RunBatch are the entry points: a lone image is handled
// directly, while several go through a Sink that prints records in input order, gathers CSV rows
// and decides the exit code. With more than one job, a WorkerPool hands file indexes to child
// processes and passes their answers to the same Sink. KeepCommandLine has to run before that,
// because the children are started with the arguments it stored.
extern char** environ;

namespace visiontool {

namespace {

// The stored copy outlives the caller's argv, and Spawn needs writable char pointers into it. A
// static inside a function exists from its first use, so start-up order does not matter.
std::vector<std::string>& CommandLine() {
    static std::vector<std::string> args;
    return args;
}

bool IsWorker() {
    const char* w = std::getenv("VISIONTOOL_WORKER");
    return w && std::strcmp(w, "1") == 0;
}

// ---- Inputs ------------------------------------------------------------

bool HasImageExtension(const std::string& name) {
    // Lower case with the leading dot, to match the lowered suffix below: "scan.v2.TIF" is looked
    // up as ".tif".
    static const std::set<std::string> kExtensions = {".png",  ".pgm", ".pnm",  ".ppm", ".pbm",  ".jpg",
                                                      ".jpeg", ".tif", ".tiff", ".bmp", ".webp", ".gif"};
    size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot);
    // The cast matters: tolower on a negative char, as a non-ASCII byte can be, is undefined.
    for (char& c : ext) c = char(std::tolower((unsigned char)c));
    return kExtensions.count(ext) > 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Appends to out the files directly in dir first, then those of each subfolder in turn, both in
// natural order. Hidden entries are skipped, and so are entries that stat cannot reach, such as a
// dangling link; a folder that cannot be opened ends the whole run with an error.
void CollectFolder(const std::string& dir, bool recursive, std::vector<std::string>& out) {
    DIR* d = opendir(dir.c_str());
    if (!d) throw ToolError("cannot read folder " + dir + ": " + std::strerror(errno), kExitFailure);
    std::vector<std::string> files, folders;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.empty() || name[0] == '.') continue;
        std::string path = (dir.back() == '/') ? dir + name : dir + "/" + name;
        struct stat st;
        if (stat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode) && recursive) folders.push_back(path);
        if (S_ISREG(st.st_mode) && HasImageExtension(name)) files.push_back(path);
    }
    // Closed before the recursion, so a deep tree holds one folder open at a time.
    closedir(d);
    std::sort(files.begin(), files.end(), NaturalLess);
    std::sort(folders.begin(), folders.end(), NaturalLess);
    out.insert(out.end(), files.begin(), files.end());
    for (const std::string& f : folders) CollectFolder(f, recursive, out);
}

// An empty result stands for a failed glob as well as for no match; the caller reports both as no
// match. Folders that match the pattern are dropped, not searched.
std::vector<std::string> Glob(const std::string& pattern) {
    glob_t g{};
    std::vector<std::string> out;
    if (glob(pattern.c_str(), 0, nullptr, &g) == 0)
        for (size_t i = 0; i < g.gl_pathc; ++i)
            if (!IsDirectory(g.gl_pathv[i])) out.push_back(g.gl_pathv[i]);
    globfree(&g);
    std::sort(out.begin(), out.end(), NaturalLess);
    return out;
}

// ---- Printing in input order -------------------------------------------

class Progress {
  public:
    // The bar needs more than one file and a terminal on standard error. Requiring total > 1 also
    // keeps the division by total_ in Show away from zero.
    explicit Progress(size_t total)
        : total_(total),
          shown_(total > 1 && !Quiet() && isatty(STDERR_FILENO)),
          start_(std::chrono::steady_clock::now()) {}
    ~Progress() { Clear(); }
    // With 5 of 20 done after 2 seconds the rate is 2.5 images/s, the bar has int(30 * 5 / 20) = 7
    // marks, and the time left is int(15 / 2.5 + 0.5) = 6 seconds, shown as 0:06. done must not
    // exceed the total, or the count of dashes would go negative.
    void Show(size_t done) {
        if (!shown_) return;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const double rate = seconds > 0 ? double(done) / seconds : 0.0;
        const int width = 30, filled = int(double(width) * double(done) / double(total_));
        std::string bar(size_t(filled), '#');
        bar += std::string(size_t(width - filled), '-');
        const long left = rate > 0 ? long(double(total_ - done) / rate + 0.5) : 0;
        std::fprintf(stderr, "\r\033[K[%s] %zu/%zu  %.1f images/s  %ld:%02ld left", bar.c_str(), done, total_, rate,
                     left / 60, left % 60);
        std::fflush(stderr);
    }
    void Clear() {
        if (shown_) std::fputs("\r\033[K", stderr);
    }

  private:
    size_t total_;
    bool shown_;
    std::chrono::steady_clock::time_point start_;
};

// A record's fields as CSV columns: nested names joined by '.', array
// elements numbered from 0.
void Flatten(const Record& v, const std::string& name, std::vector<std::pair<std::string, std::string>>& out) {
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it)
            Flatten(it.value(), name.empty() ? it.key() : name + "." + it.key(), out);
    } else if (v.is_array()) {
        for (size_t i = 0; i < v.size(); ++i) Flatten(v[i], name + "." + std::to_string(i), out);
    } else {
        // Strings go in without JSON quotes; other values keep their JSON text, such as true or
        // null.
        out.emplace_back(name, v.is_string() ? v.get<std::string>() : v.dump());
    }
}

// A field holding a comma, a quote or a line break is wrapped in quotes and its inner quotes are
// doubled, so a"b is written as "a""b". Other text passes unchanged.
std::string CsvField(const std::string& s) {
    if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// Records may differ in their fields (an error record has few), so the header is known only after
// the last one. Rows are therefore kept in memory by column name and written together at the end.
class CsvTable {
  public:
    void Add(const Record& record) {
        std::vector<std::pair<std::string, std::string>> fields;
        Flatten(record, "", fields);
        std::map<std::string, std::string> row;
        for (const auto& f : fields) {
            // A column takes its place when its name first appears, so the column order follows
            // the order of the records added.
            if (!index_.count(f.first)) {
                index_[f.first] = columns_.size();
                columns_.push_back(f.first);
            }
            row[f.first] = f.second;
        }
        rows_.push_back(std::move(row));
    }
    void Write(const std::string& path) const {
        std::string text;
        for (size_t i = 0; i < columns_.size(); ++i) text += (i ? "," : "") + CsvField(columns_[i]);
        text += "\n";
        for (const auto& row : rows_) {
            for (size_t i = 0; i < columns_.size(); ++i) {
                // A record without this column leaves an empty field, which keeps later values
                // under their own headings.
                auto it = row.find(columns_[i]);
                text += (i ? "," : "") + (it == row.end() ? std::string() : CsvField(it->second));
            }
            text += "\n";
        }
        WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    }

  private:
    std::vector<std::string> columns_;
    std::map<std::string, size_t> index_;
    std::vector<std::map<std::string, std::string>> rows_;
};

// One finished file: its record, and whether it was measured, found nothing
// or failed (with the message for standard error).
struct Answer {
    Record record;
    // A worker sends this value as a plain number and the parent casts it back. Both run the same
    // executable, so the numbering agrees.
    enum { kMeasured, kNotFound, kFailed } kind = kMeasured;
    std::string message;
};

Answer ErrorAnswer(const std::string& file, const std::string& message, const std::string& found_key) {
    Answer a;
    a.kind = Answer::kFailed;
    a.message = message;
    // found_key names the field that says whether something was found. Setting it to false lets a
    // reader of the records test the same field on failures; an empty key adds nothing.
    a.record = Record{{"image", file}, {"error", message}};
    if (!found_key.empty()) a.record[found_key] = false;
    return a;
}

// Holds a reference to the output options, which must outlive it. next_ is the index of the next
// record to print, and pending_ keeps finished answers with higher indexes.
class Sink {
  public:
    Sink(const OutputOptions& output, size_t total) : output_(output), total_(total), progress_(total) {}

    // Answers arrive in any order and are printed in input order.
    void Take(size_t index, Answer answer) {
        pending_.emplace(index, std::move(answer));
        while (!pending_.empty() && pending_.begin()->first == next_) {
            Print(pending_.begin()->second);
            pending_.erase(pending_.begin());
            ++next_;
        }
        // Counts the answers still waiting for an earlier one too, so the bar shows finished files
        // and not just printed ones.
        progress_.Show(next_ + pending_.size());
    }

    // To be called once, after the last Take. The CSV is written even when some files failed, and
    // one file not found or failed is enough for a failure exit code.
    int Finish() {
        progress_.Clear();
        if (!output_.csv.empty()) csv_.Write(output_.csv);
        if (measured_ != total_ && !Quiet())
            std::fprintf(stderr, "visiontool: %zu images: %zu measured, %zu not found, %zu failed\n", total_, measured_,
                         not_found_, failed_);
        return measured_ == total_ ? kExitOk : kExitFailure;
    }

  private:
    void Print(const Answer& a) {
        // The bar stays on its line without a newline, so it is wiped before other text reaches
        // the terminal.
        progress_.Clear();
        if (a.kind != Answer::kMeasured && !Quiet()) std::fprintf(stderr, "visiontool: %s\n", a.message.c_str());
        // next_ still holds the index of this record, since Take raises it after Print returns.
        // The first record thus gets no blank line before it, and the blank line avoids standard
        // output when image data goes there.
        if (!output_.json && next_ > 0) std::fputs("\n", StdoutTaken() ? stderr : stdout);
        PrintRecord(a.record, output_);
        if (!output_.csv.empty()) csv_.Add(a.record);
        (a.kind == Answer::kMeasured ? measured_ : a.kind == Answer::kNotFound ? not_found_ : failed_)++;
    }

    const OutputOptions& output_;
    size_t total_;
    Progress progress_;
    CsvTable csv_;
    std::map<size_t, Answer> pending_;
    size_t next_ = 0, measured_ = 0, not_found_ = 0, failed_ = 0;
};

// Measures one file in this process; a refusal becomes an error answer.
Answer MeasureHere(const Measure& measure, const std::string& file, const std::string& overlay,
                   const std::string& found_key) {
    // A LibraryError passes through because it concerns the library and not this one file, so it
    // ends the batch. Its clause must stay ahead of the one for std::exception, which could
    // otherwise turn it into a record. Running out of memory gets its own text because the
    // exception's message would not name the file.
    try {
        Outcome o = measure(file, overlay);
        Answer a;
        a.record = std::move(o.record);
        if (!o.found) {
            a.kind = Answer::kNotFound;
            a.message = file + ": " + o.reason;
        }
        return a;
    } catch (const LibraryError&) {
        throw;
    } catch (const std::bad_alloc&) {
        return ErrorAnswer(file, file + ": out of memory", found_key);
    } catch (const std::exception& e) {
        return ErrorAnswer(file, e.what(), found_key);
    }
}

// ---- Worker processes --------------------------------------------------

bool WriteLine(int fd, const std::string& line) {
    std::string s = line + "\n";
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// The worker's side: tasks in on standard input, answers out.
int WorkerLoop(const Measure& measure, const std::string& found_key) {
    // The pipe to the parent is duplicated before descriptor 1 is pointed at standard error. In
    // the other order the pipe would be lost.
    const int answers = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    std::string buffer;
    char chunk[4096];
    for (;;) {
        size_t nl;
        while ((nl = buffer.find('\n')) == std::string::npos) {
            ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            // End of input is the normal stop: the parent closes its end of the pipe when no work
            // is left.
            if (n <= 0) return kExitOk;
            buffer.append(chunk, size_t(n));
        }
        const Record task = Record::parse(buffer.substr(0, nl));
        // Bytes after the newline stay in the buffer as the start of the next task.
        buffer.erase(0, nl + 1);
        const std::string file = task["file"];
        Record reply;
        reply["i"] = task["i"];
        try {
            Answer a = MeasureHere(measure, file, task["overlay"], found_key);
            reply["kind"] = int(a.kind);
            reply["message"] = a.message;
            reply["record"] = std::move(a.record);
        } catch (const LibraryError& e) {
            // A fatal reply has no record. The parent throws the error again on reading it, and
            // this worker ends after sending it.
            reply["fatal"] = e.what();
        }
        if (!WriteLine(answers, reply.dump()) || reply.contains("fatal")) return kExitFailure;
    }
}

// Owns a process and two pipe ends but has no destructor, so Retire must close the pipes and
// waitpid must collect the process. to leads to the worker's standard input and from comes from
// its standard output.
struct Worker {
    pid_t pid = -1;
    int to = -1, from = -1;
    long task = -1;  // the index being measured, -1 when idle
    std::string buffer;
};

std::string SelfPath() {
    char buf[4096];
    // readlink adds no terminating zero, so one byte of the buffer is kept free for it.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) throw ToolError("cannot find the program to start workers", kExitFailure);
    buf[n] = '\0';
    return buf;
}

// Starts one idle worker. The child gets this program's arguments, so it parses the same command
// and reaches RunMeasurements, where the environment variable sends it into WorkerLoop.
Worker Spawn() {
    int in[2], out[2];
    // Close-on-exec keeps a worker from inheriting the pipe ends of its siblings. With such copies
    // open, closing one end here would not give end of input on the other. The dup2 actions below
    // make descriptors 0 and 1 without that flag.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        throw ToolError(std::string("cannot start a worker: ") + std::strerror(errno), kExitFailure);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "VISIONTOOL_WORKER=", 18) != 0) env_text.push_back(*e);
    // An inherited value was filtered out above, so the variable appears once in the child's
    // environment. A VIPS_CONCURRENCY set by the user is kept.
    env_text.push_back("VISIONTOOL_WORKER=1");
    // Each worker is one stream of work: libvips needs no threads of its own there.
    if (!std::getenv("VIPS_CONCURRENCY")) env_text.push_back("VIPS_CONCURRENCY=1");
    std::vector<char*> argv, envp;
    for (std::string& a : CommandLine()) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The pointers are taken after the last push_back, because growth of the vector could move the
    // strings they point into.
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    static const std::string self = SelfPath();
    Worker w;
    const int rc = posix_spawn(&w.pid, self.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop the child's ends. While it held out[1] open, reading from a dead worker
    // would block and never report end of file.
    close(in[0]);
    close(out[1]);
    // posix_spawn returns the error number itself, so rc and not errno goes into the message.
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        throw ToolError(std::string("cannot start a worker: ") + std::strerror(rc), kExitFailure);
    }
    w.to = in[1];
    w.from = out[0];
    return w;
}

// Waits for the process to end and collects it, so it must be called once per pid. The text
// completes a sentence, for instance "was killed by signal 11".
std::string EndText(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return "ended";
    if (WIFSIGNALED(status)) return std::string("was killed by signal ") + std::to_string(WTERMSIG(status));
    return "exited with code " + std::to_string(WEXITSTATUS(status));
}

// Closing the task pipe is also the request to stop, as the worker then reads end of input. The
// descriptors become -1, so a second call closes nothing. The process itself still has to be
// waited for.
void Retire(Worker& w) {
    if (w.to >= 0) close(w.to);
    if (w.from >= 0) close(w.from);
    w.to = w.from = -1;
}

// Fresh workers tried for one task before it is given up with an error record.
constexpr int kHandOffAttempts = 3;

// Runs in one thread around poll. A worker has at most one task at a time, so the death of a
// process costs one file. After Assign returns, its worker is busy or the queue is empty, which is
// why Run can stop once no worker is busy.
class WorkerPool {
  public:
    WorkerPool(const std::vector<std::string>& files, const std::vector<std::string>& overlays,
               const std::string& found_key, Sink& sink)
        : files_(files), overlays_(overlays), found_key_(found_key), sink_(sink) {}

    void Run(size_t jobs) {
        for (size_t i = 0; i < files_.size(); ++i) queue_.push_back(i);
        // No more workers than files. The vector must not grow after this loop, since Wait keeps
        // pointers to its elements.
        for (size_t i = 0; i < std::min(jobs, files_.size()); ++i) workers_.push_back(Spawn());
        for (Worker& w : workers_) Assign(w);
        while (Busy()) Wait();
        for (Worker& w : workers_) {
            // The pipes are closed before the wait; a worker still waiting for a task would
            // otherwise never end.
            Retire(w);
            if (w.pid > 0) waitpid(w.pid, nullptr, 0);
        }
    }

  private:
    bool Busy() const {
        for (const Worker& w : workers_)
            if (w.task >= 0) return true;
        return false;
    }

    // Hands the next task to an idle worker. A worker found dead before it
    // could take the task (it ended while it waited) is replaced and the task
    // goes to the new one: it was never measured, so it gets no error record.
    void Assign(Worker& w) {
        for (int attempt = 0; !queue_.empty() && w.task < 0; ++attempt) {
            const size_t i = queue_.front();
            queue_.pop_front();
            // Attempts 0, 1 and 2 each try to write the task and replace the worker on failure; at
            // 3 the task is given up. Setting attempt to -1 lets the loop's increment start the
            // next task at 0.
            if (attempt == kHandOffAttempts) {
                sink_.Take(i, ErrorAnswer(files_[i], files_[i] + ": no worker process could take it", found_key_));
                attempt = -1;
                continue;
            }
            // Success means only that the pipe took the line. If the worker dies after that, Wait
            // sees its pipe close and Died records the failure.
            if (w.to >= 0 && WriteLine(w.to, Record{{"i", i}, {"file", files_[i]}, {"overlay", overlays_[i]}}.dump())) {
                w.task = long(i);
                return;
            }
            queue_.push_front(i);
            Replace(w);
        }
    }

    void Replace(Worker& w) {
        Retire(w);
        if (w.pid > 0) waitpid(w.pid, nullptr, 0);
        w = Spawn();
    }

    // A worker that ended while it measured: its task gets an error record
    // (the input may be what ended it), and a new worker goes on.
    void Died(Worker& w) {
        // Closing the pipes comes first, so that the wait inside EndText is for a process with no
        // more input. The pid is then cleared to keep Run from waiting for it again.
        Retire(w);
        const std::string how = EndText(w.pid);
        w.pid = -1;
        if (w.task >= 0) {
            const size_t i = size_t(w.task);
            sink_.Take(i, ErrorAnswer(files_[i], files_[i] + ": the worker process measuring it " + how, found_key_));
        }
        w.task = -1;
        w.buffer.clear();
        // With no work left the worker is not replaced. Its descriptors stay at -1, and Wait
        // passes over it.
        if (!queue_.empty()) {
            w = Spawn();
            Assign(w);
        }
    }

    void Answered(Worker& w, const std::string& line) {
        const Record reply = Record::parse(line, nullptr, false);
        // Parsing without exceptions: a line that is not JSON, or has no index, is ignored and the
        // worker stays busy until its real answer or its end.
        if (reply.is_discarded() || !reply.contains("i")) return;
        if (reply.contains("fatal")) throw LibraryError(reply["fatal"].get<std::string>());
        Answer a;
        a.kind = decltype(a.kind)(reply["kind"].get<int>());
        a.message = reply["message"];
        a.record = reply["record"];
        // Must be cleared before Assign, which hands work only to a worker without a task.
        w.task = -1;
        sink_.Take(reply["i"].get<size_t>(), std::move(a));
        Assign(w);
    }

    void Wait() {
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        for (Worker& w : workers_)
            if (w.from >= 0 && w.task >= 0) {
                fds.push_back(pollfd{w.from, POLLIN, 0});
                owners.push_back(&w);
            }
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) return;
            throw ToolError(std::string("waiting for the workers failed: ") + std::strerror(errno), kExitFailure);
        }
        for (size_t k = 0; k < fds.size(); ++k) {
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = *owners[k];
            char chunk[65536];
            // A worker that answers and then exits may show data and hang-up together. read
            // delivers the data first and returns 0 on a later round, so the last answer is not
            // lost.
            const ssize_t n = ::read(w.from, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                Died(w);
                continue;
            }
            w.buffer.append(chunk, size_t(n));
            size_t nl;
            // A read may end in the middle of a line; the rest stays in the buffer until more
            // arrives. The task test stops the loop once the worker has nothing outstanding.
            while (w.task >= 0 && (nl = w.buffer.find('\n')) != std::string::npos) {
                const std::string line = w.buffer.substr(0, nl);
                w.buffer.erase(0, nl + 1);
                Answered(w, line);
            }
        }
    }

    const std::vector<std::string>& files_;
    const std::vector<std::string>& overlays_;
    const std::string& found_key_;
    Sink& sink_;
    std::deque<size_t> queue_;
    std::vector<Worker> workers_;
};

size_t DefaultJobs() {
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? size_t(n) : 1;
}

// The overlay of each input: --overlay for one, DIR/<name>.png with --overlay-dir.
std::vector<std::string> OverlayPaths(const OutputOptions& output, const InputList& inputs) {
    // One entry per input, at the same index; an empty entry means no overlay for that file.
    std::vector<std::string> paths(inputs.files.size());
    if (!output.overlay.empty()) {
        if (!output.overlay_dir.empty()) throw ToolError("give --overlay or --overlay-dir, not both");
        if (inputs.files.size() != 1 || inputs.from_folder)
            throw ToolError("--overlay takes a single input image; use --overlay-dir DIR for several");
        if (OutputFormatOf(output.overlay) != "png")
            throw ToolError("--overlay " + output.overlay + ": overlays are written as PNG; the name must end in .png");
        paths[0] = output.overlay;
    }
    if (output.overlay_dir.empty()) return paths;
    if (!IsDirectory(output.overlay_dir) && mkdir(output.overlay_dir.c_str(), 0777) != 0)
        throw ToolError("cannot make the folder " + output.overlay_dir + ": " + std::strerror(errno), kExitFailure);
    std::set<std::string> names;
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string name = StemName(inputs.files[i]) + ".png";
        // a/x.png and b/x.tif would both become x.png. This is refused before the first file is
        // measured.
        if (!names.insert(name).second)
            throw ToolError("two inputs are named " + StemName(inputs.files[i]) + "; their overlays would collide in " +
                            output.overlay_dir);
        paths[i] = output.overlay_dir + "/" + name;
    }
    return paths;
}

}  // namespace

void KeepCommandLine(int argc, char** argv) { CommandLine().assign(argv, argv + argc); }

// Compares runs of digits by value and other bytes one by one, so img2 comes before img10.
bool NaturalLess(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit((unsigned char)a[i]) && std::isdigit((unsigned char)b[j])) {
            size_t ie = i, je = j;
            while (ie < a.size() && std::isdigit((unsigned char)a[ie])) ++ie;
            while (je < b.size() && std::isdigit((unsigned char)b[je])) ++je;
            size_t is = i, js = j;  // leading zeros do not count
            while (is + 1 < ie && a[is] == '0') ++is;
            while (js + 1 < je && b[js] == '0') ++js;
            // Without leading zeros, the longer run is the larger number; runs of equal length
            // compare as text. No number is built, so long runs cannot overflow.
            if (ie - is != je - js) return ie - is < je - js;
            const int c = a.compare(is, ie - is, b, js, je - js);
            if (c != 0) return c < 0;
            i = ie;
            j = je;
        } else {
            if (a[i] != b[j]) return (unsigned char)a[i] < (unsigned char)b[j];
            ++i;
            ++j;
        }
    }
    // One string is used up here, and the one with nothing left comes first. If both are, as with
    // a07 and a7, plain comparison puts a07 first, so the order of different names is always
    // fixed.
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    return a < b;
}

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string StemName(const std::string& path) {
    const std::string base = BaseName(path);
    const size_t dot = base.find_last_of('.');
    // A dot in first place is part of the name: ".png" stays whole, while "scan.v2.png" gives
    // "scan.v2".
    return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

// Keeps the order of the arguments and any repeated file; sorting applies within one folder or
// pattern. An existing path is tried before wildcards, so a file really named a[1].png is taken as
// it is.
InputList ExpandInputs(const std::vector<std::string>& args, bool recursive) {
    InputList list;
    for (const std::string& a : args) {
        struct stat st;
        if (a == "-") {
            if (args.size() != 1) throw ToolError("standard input (-) must be the only input");
            list.files.push_back(a);
        } else if (stat(a.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            const size_t before = list.files.size();
            CollectFolder(a, recursive, list.files);
            if (list.files.size() == before) throw ToolError("folder " + a + " holds no image files", kExitFailure);
            list.from_folder = true;
        } else if (stat(a.c_str(), &st) == 0) {
            list.files.push_back(a);
        } else if (a.find_first_of("*?[") != std::string::npos) {
            std::vector<std::string> matches = Glob(a);
            if (matches.empty()) throw ToolError("no file matches " + a, kExitFailure);
            list.files.insert(list.files.end(), matches.begin(), matches.end());
            // Marks a pattern like a folder, so that even a single match is handled as a batch.
            list.from_folder = true;
        } else {
            throw ToolError("cannot read " + a + ": no such file or folder", kExitFailure);
        }
    }
    return list;
}

std::string ImageToImage::TargetFor(const std::string& input) const {
    if (!into_folder) return out;
    // The input's name and extension are kept: a/x.tif with the output folder dst goes to
    // dst/x.tif.
    const std::string target = out + "/" + BaseName(input);
    OutputFormatOf(target);
    return target;
}

ImageToImage PlanImageToImage(const std::vector<std::string>& paths, const std::string& command, bool recursive) {
    if (paths.size() < 2) throw ToolError(command + " needs an input image and an output (IN OUT)");
    ImageToImage plan;
    plan.out = paths.back();
    plan.inputs = ExpandInputs(std::vector<std::string>(paths.begin(), paths.end() - 1), recursive);
    const bool out_is_folder = IsDirectory(plan.out);
    plan.into_folder = plan.inputs.files.size() > 1 || plan.inputs.from_folder || out_is_folder;
    if (!plan.into_folder) {
        OutputFormatOf(plan.out);
        // Set before anything is printed, so that text such as the blank line in Sink keeps out of
        // the image bytes.
        StdoutTaken() = plan.out == "-";
        return plan;
    }
    if (!out_is_folder) throw ToolError("with several inputs the output " + plan.out + " must be an existing folder");
    // Whole names are compared here, extension included, so x.png and x.tif can share the folder.
    std::set<std::string> names;
    for (const std::string& f : plan.inputs.files)
        if (!names.insert(BaseName(f)).second)
            throw ToolError("two inputs are named " + BaseName(f) + "; their outputs would collide in " + plan.out);
    return plan;
}

int RunBatch(const std::vector<std::string>& files, const OutputOptions& output,
             const std::function<Record(const std::string& file)>& convert) {
    // A single file's exception goes on to the caller, while in a longer list it becomes an error
    // record and the next file follows.
    if (files.size() == 1) {
        PrintRecord(convert(files[0]), output);
        return kExitOk;
    }
    Sink sink(output, files.size());
    const Measure measure = [&convert](const std::string& file, const std::string&) {
        return Outcome{convert(file), true, ""};
    };
    for (size_t i = 0; i < files.size(); ++i) sink.Take(i, MeasureHere(measure, files[i], "", ""));
    return sink.Finish();
}

int RunMeasurements(const OutputOptions& output, const Measure& measure, const std::string& found_key) {
    // Must come before the inputs are expanded: a worker gets its files from the parent, and
    // repeating the expansion would do the whole batch again.
    if (IsWorker()) return WorkerLoop(measure, found_key);
    const InputList inputs = ExpandInputs(output.images, output.recursive);
    const std::vector<std::string> overlays = OverlayPaths(output, inputs);
    if (inputs.files.size() == 1 && !inputs.from_folder) {
        // A single image: a refusal ends the run with its own code.
        Outcome o = measure(inputs.files[0], overlays[0]);
        PrintRecord(o.record, output);
        if (!output.csv.empty()) {
            CsvTable table;
            table.Add(o.record);
            table.Write(output.csv);
        }
        if (!o.found && !Quiet())
            std::fprintf(stderr, "visiontool: %s: %s\n", inputs.files[0].c_str(), o.reason.c_str());
        return o.found ? kExitOk : kExitFailure;
    }
    Sink sink(output, inputs.files.size());
    const size_t jobs = output.jobs > 0 ? size_t(output.jobs) : DefaultJobs();
    // A folder with one image is measured here without a child process, but still goes through the
    // Sink like any batch.
    if (jobs <= 1 || inputs.files.size() == 1) {
        for (size_t i = 0; i < inputs.files.size(); ++i)
            sink.Take(i, MeasureHere(measure, inputs.files[i], overlays[i], found_key));
    } else {
        // Writing to a worker that has died would otherwise kill this process. Ignored, the signal
        // becomes a write error, which Assign answers with a new worker.
        signal(SIGPIPE, SIG_IGN);
        WorkerPool(inputs.files, overlays, found_key, sink).Run(jobs);
    }
    return sink.Finish();
}

}  // namespace visiontool
