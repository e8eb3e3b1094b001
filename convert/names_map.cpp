// The names map, written whole or not at all: a new file beside its path,
// renamed over it once the output is whole.
#include "names_map.h"

#include "files.h"
#include "map_path.h"
#include "output.h"
#include "report.h"
#include "shown_text.h"
#include "standard_output.h"
#include "text.h"
#include "utf8.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr std::size_t buffer_bytes = std::size_t{256} << 10;

// The new file of the map until it is in place, for the signal handler
// and for a run that ends without unwinding; a copy of its name, so that
// the handler reads nothing that may move, and on POSIX the folder that
// holds it, open, whose name it is in.
std::array<char, 4096> pending_name{};
std::atomic<bool> pending{false};
#ifndef _WIN32
int pending_folder = -1;
#endif

// Removes the pending file: what a signal's handler may call. Only on the
// way to a signal's end or to std::_Exit, which leave no coverage data.
// GCOVR_EXCL_START
void remove_pending() {
    if (pending.load()) {
#ifndef _WIN32
        (void)unlinkat(pending_folder, pending_name.data(), 0);
#else
        // remove is unlink in the C libraries that the program is built
        // with, which a signal handler may call.
        // NOLINTNEXTLINE(bugprone-signal-handler,cert-msc54-cpp)
        (void)std::remove(pending_name.data());
#endif
    }
}
// GCOVR_EXCL_STOP

// The signals that end a run by default and that a person, a shell or a
// batch system sends: a terminal hung up, an interrupt, a quit, a reader
// gone (SIGPIPE), a timer, a termination, the two of the user's, and the
// limits of CPU time and of a profile's timers. On them the map's new file
// is removed, and the run then ends by the same signal. A signal that the
// run was started with ignored, or caught, is left as it is. The names
// that <csignal> does not define are POSIX's.
constexpr std::array ending_signals = {
#ifdef SIGHUP
    SIGHUP,
#endif
    SIGINT,
#ifdef SIGQUIT
    SIGQUIT,
#endif
#ifdef SIGPIPE
    SIGPIPE,
#endif
#ifdef SIGALRM
    SIGALRM,
#endif
    SIGTERM,
#ifdef SIGUSR1
    SIGUSR1,
#endif
#ifdef SIGUSR2
    SIGUSR2,
#endif
#ifdef SIGXCPU
    SIGXCPU,
#endif
#ifdef SIGVTALRM
    SIGVTALRM,
#endif
#ifdef SIGPROF
    SIGPROF,
#endif
};
// Those of them whose handler this run set, to be set back.
std::array<bool, ending_signals.size()> handled{};

// The run ends by the signal, which leaves no coverage data behind.
// GCOVR_EXCL_START
extern "C" void remove_and_end(int signal) {
    remove_pending();
    (void)std::signal(signal, SIG_DFL);
    (void)std::raise(signal);
}
// GCOVR_EXCL_STOP

// Sets the handler of a signal that is at its default action, and tells
// whether it did. POSIX asks for the action without changing it: one that
// is set for a moment would take a signal meant to be ignored.
bool handle_where_default(int signal) {
#ifdef _WIN32
    const auto previous = std::signal(signal, remove_and_end);
    if (previous != SIG_DFL) {
        (void)std::signal(signal, previous);
        return false;
    }
    return true;
#else
    struct sigaction action {};
    if (sigaction(signal, nullptr, &action) != 0 || (action.sa_flags & SA_SIGINFO) != 0 ||
        action.sa_handler != SIG_DFL) {
        return false;
    }
    return std::signal(signal, remove_and_end) != SIG_ERR;
#endif
}

#ifndef _WIN32
// The ending signals held, or let through again, so that none comes
// between making the new file and setting the handlers that remove it,
// nor between putting it in place and setting them back.
void hold_ending_signals(bool hold) {
    sigset_t set;
    (void)sigemptyset(&set);
    for (const int signal : ending_signals) {
        (void)sigaddset(&set, signal);
    }
    (void)sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}
#endif

void remove_on_ending_signals(bool on) {
    for (std::size_t i = 0; i < ending_signals.size(); ++i) {
        if (on) {
            handled[i] = handle_where_default(ending_signals[i]);
        } else if (handled[i]) {
            (void)std::signal(ending_signals[i], SIG_DFL);
            handled[i] = false;
        }
    }
}

// The new file takes the mode of the map it replaces, as an editor's
// save keeps it, where that map is the user's own: a file planted by
// another would hand its mode on. Its owner is the user who ran it. Set
// by the file that is open, never by its name. Windows keeps a file's
// access in its folder's rules, which a new file takes too.

// A name in the target's folder that no file has yet is the caller's to
// try: short and of one length, so that every name of a map that can be
// made leaves room for it, ".names-map-k3f9qz0a".
std::string new_name() {
    static std::random_device seed;
    static std::mt19937 random(seed());
    constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::string name = ".names-map-";
    for (int i = 0; i < 8; ++i) {
        name += letters[pick(random)];
    }
    return name;
}

}  // namespace

std::string map_field(std::string_view text) {
    // The characters that are written as \ and a letter.
    constexpr std::string_view escaped = "\\\t\n\r";
    constexpr std::string_view letters = "\\tnr";
    std::string field;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const std::int32_t code = decode_utf8(text.data(), text.size(), at);
        if (const std::size_t letter = escaped.find(text[start]); letter != std::string_view::npos) {
            field += '\\';
            field += letters[letter];
        } else if (is_control(code)) {
            field += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) {
                field += hex_digit(static_cast<std::uint32_t>(code) >> static_cast<unsigned>(shift), false);
            }
        } else {
            field.append(text.substr(start, at - start));
        }
    }
    return field;
}

NamesMap::NamesMap(const std::string& path) : path_(path) {
    MapTarget target = map_target(path);
    if (!target.problem.empty()) {
        // The command line's check has told why, but for a change to the
        // path since.
        failed("it has changed since the run started", false);  // GCOVR_EXCL_LINE
    }
    // All that the new file needs is had before it is made: memory that
    // runs out then leaves nothing to remove.
    buffer_ = std::make_unique<char[]>(buffer_bytes);
    std::string header = std::string("label\tgiven\twritten") + std::string(line_end);
    target_ = target.file;
#ifndef _WIN32
    place_ = std::move(target);
    if (place_.folder == nullptr) {
        failed(std::strerror(place_.missing), false);
    }
    // A map that is there and cannot be written is not replaced: a file
    // whose mode forbids writing is kept from being overwritten.
    if (place_.exists && faccessat(*place_.folder, place_.name.c_str(), W_OK, AT_EACCESS) != 0) {
        failed(std::strerror(errno), false);
    }
    hold_ending_signals(true);
    int fd = -1;
    for (int tries = 0; fd < 0; ++tries) {
        new_name_ = new_name();
        fd = openat(*place_.folder, new_name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0666);
        if (fd < 0 && (errno != EEXIST || tries == 100)) {
            const int error = errno;
            new_name_.clear();
            hold_ending_signals(false);
            failed(std::strerror(error), false);
        }
    }
    std::memcpy(pending_name.data(), new_name_.c_str(), new_name_.size() + 1);
    pending_folder = *place_.folder;
    pending.store(true);
    remove_on_ending_signals(true);
    hold_ending_signals(false);
    if (place_.exists && place_.own) {
        (void)fchmod(fd, place_.mode & 0777u);
    }
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr) {
        // Memory ran out in the C library: the new file goes, as the
        // destructor of a map that was never made would not remove it.
        (void)close(fd);
        abandon();
        failed(std::strerror(ENOMEM), false);
    }
#else
    // A map that is there and cannot be written is not replaced: a file
    // whose mode forbids writing is kept from being overwritten.
    std::error_code ignored;
    if (std::filesystem::exists(target_, ignored) && !is_writable(utf8_of(target_))) {
        failed(std::strerror(errno), false);
    }
    for (int tries = 0; file_ == nullptr; ++tries) {
        new_file_ = target_.parent_path() / new_name();
        file_ = open_new_for_writing(utf8_of(new_file_));
        if (file_ == nullptr && (errno != EEXIST || tries == 100)) {
            const int error = errno;
            new_file_.clear();
            failed(std::strerror(error), false);
        }
    }
    const std::string name = utf8_of(new_file_);
    if (name.size() < pending_name.size()) {
        std::memcpy(pending_name.data(), name.c_str(), name.size() + 1);
        pending.store(true);
        remove_on_ending_signals(true);
    }
#endif
    // Lines are gathered in a buffer of their own and written a buffer at a
    // time: a map of a few taxa is written at the close.
    (void)std::setvbuf(file_, buffer_.get(), _IOFBF, buffer_bytes);
    // A write that fails here fails again at the close, where it is told.
    (void)std::fwrite(header.data(), 1, header.size(), file_);
}

NamesMap::~NamesMap() {
    if (file_ != nullptr) {
        (void)std::fclose(file_);
    }
#ifndef _WIN32
    abandon();
#else
    if (!new_file_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(new_file_, ignored);
        remove_on_ending_signals(false);
        pending.store(false);
    }
#endif
}

#ifndef _WIN32
void NamesMap::abandon() {
    if (!new_name_.empty()) {
        hold_ending_signals(true);
        (void)unlinkat(*place_.folder, new_name_.c_str(), 0);
        new_name_.clear();
        pending.store(false);
        remove_on_ending_signals(false);
        hold_ending_signals(false);
    }
}
#endif

void NamesMap::add(std::string_view label, std::string_view given, std::string_view written) {
    const std::string line = map_field(label) + "\t" + map_field(given) + "\t" + map_field(written);
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
        std::fwrite(line_end.data(), 1, line_end.size(), file_) != line_end.size()) {
        failed(std::strerror(failure_reason(errno)), false);
    }
}

void NamesMap::put_in_place() {
    std::FILE* const file = file_;
    file_ = nullptr;
    errno = 0;
    const bool flushed = std::fflush(file) == 0;
    const int error = errno;
    if (std::fclose(file) != 0 || !flushed) {
        const int reason = flushed ? errno : error;
        failed(std::strerror(failure_reason(reason)), true);
    }
#ifndef _WIN32
    // In the folder that was checked, by its descriptor: whatever took the
    // map's name since, a link or a FIFO, is replaced, never followed. No
    // signal comes between the rename and the new file's leaving the
    // handler's hands: after it, the map is whole.
    hold_ending_signals(true);
    if (renameat(*place_.folder, new_name_.c_str(), *place_.folder, place_.name.c_str()) != 0) {
        // Only a change to the folder while the run wrote, such as the
        // map's path made a folder, makes the rename fail.
        const int error = errno;             // GCOVR_EXCL_LINE
        hold_ending_signals(false);          // GCOVR_EXCL_LINE
        failed(std::strerror(error), true);  // GCOVR_EXCL_LINE
    }
    new_name_.clear();
    pending.store(false);
    remove_on_ending_signals(false);
    hold_ending_signals(false);
#else
    std::error_code renamed;
    std::filesystem::rename(new_file_, target_, renamed);
    if (renamed) {
        failed(renamed.message(), true);
    }
    new_file_.clear();
    remove_on_ending_signals(false);
    pending.store(false);
#endif
}

void NamesMap::failed(const std::string& reason, bool output_whole) const {
    refuse("cannot write the names map " + shown_path(path_) + ": " + reason +
           (output_whole ? "; the output is whole, and " + shown_path(path_) + " is as it was before the run"
                         : ""));
}

// Called where memory has run out, on the way to std::_Exit, which leaves
// no coverage data behind.
// GCOVR_EXCL_START
void remove_new_names_map() { remove_pending(); }
// GCOVR_EXCL_STOP
