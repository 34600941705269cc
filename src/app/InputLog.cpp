/*
 * Turns a run's settings, frames and final stick poses into lines of text and reads such text
 * back. The writing functions and the parsers mirror each other token for token, so a change to a
 * line's layout is needed on both sides. Read hands each line to a Tokens, which the parsers drain
 * from left to right; a bad token throws a ParseError, which Read catches and turns into one line
 * of reason with the line's number. InputLogWriter sends the same text to a file: the header on
 * opening, a line a frame, then the end with the frame count that Read checks.
 */
#include "app/InputLog.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "runtime/Charconv.h"
#include "scene/StartControls.h"

namespace st {

namespace {

constexpr std::string_view kMagic = "sticktower-input";
constexpr int kVersion = 1;

template <class T>
std::string Num(T value) {
    char buffer[64];
    const auto [end, ec] = ToChars(buffer, buffer + sizeof buffer, value);
    // A value that cannot be converted becomes "nan", which Tokens::Number refuses, so such a log
    // fails on loading instead of giving a wrong number.
    return ec == std::errc() ? std::string(buffer, end) : std::string("nan");
}

char PhaseLetter(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return 'b';
        case TouchPhase::Moved: return 'm';
        case TouchPhase::Stationary: return 's';
        case TouchPhase::Ended: return 'e';
        case TouchPhase::Canceled: return 'c';
    }
    // Reached only by a value outside the enumerators; PhaseOf refuses a '?', so a line with such
    // a touch does not load.
    return '?';
}

// Cuts the line at runs of spaces, so doubled, leading or trailing ones give no empty tokens: " a
// b " gives "a" and "b". A tab or a carriage return is no space here and stays in its token. The
// views point into the caller's text, which must outlive them unchanged.
std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

struct ParseError {
    std::string what;
};

// Reads the tokens of one line in order; every read that fails throws with what was wanted.
class Tokens {
public:
    explicit Tokens(std::string_view line) : tokens_(Split(line)) {}
    bool Done() const { return next_ == tokens_.size(); }
    std::string_view Word(std::string_view what) {
        if (Done()) throw ParseError{"missing " + std::string(what)};
        return tokens_[next_++];
    }
    void Expect(std::string_view word) {
        if (Word(word) != word) throw ParseError{"expected \"" + std::string(word) + "\""};
    }
    template <class T>
    T Number(std::string_view what) {
        const std::string_view w = Word(what);
        T value{};
        const auto [ptr, ec] = FromChars(w.data(), w.data() + w.size(), value);
        bool finite = true;
        if constexpr (std::is_floating_point_v<T>) finite = std::isfinite(value);
        // The whole token has to be the number: "12x" stops the conversion at the x, short of the
        // token's end, and is refused. Infinities and NaN are refused too, so the callers' range
        // checks need not deal with them.
        if (ec != std::errc() || ptr != w.data() + w.size() || !finite)
            throw ParseError{"bad " + std::string(what) + " \"" + std::string(w) + "\""};
        return value;
    }
    // Braces evaluate their parts from left to right, so the two tokens are taken in the order of
    // the line; the arguments of an ordinary call would have no such order.
    Vec2 Point(std::string_view what) { return {Number<float>(what), Number<float>(what)}; }
    void End() {
        if (!Done()) throw ParseError{"unexpected \"" + std::string(tokens_[next_]) + "\""};
    }

private:
    // Views into the line given to the constructor. Read makes a new Tokens after each line it
    // gets, because reading on overwrites the text under the old one.
    std::vector<std::string_view> tokens_;
    std::size_t next_ = 0;
};

TouchPhase PhaseOf(std::string_view w) {
    if (w == "b") return TouchPhase::Began;
    if (w == "m") return TouchPhase::Moved;
    if (w == "s") return TouchPhase::Stationary;
    if (w == "e") return TouchPhase::Ended;
    if (w == "c") return TouchPhase::Canceled;
    throw ParseError{"bad touch phase \"" + std::string(w) + "\""};
}

// Reads what follows the word "frame", which Read has already taken. "0.02 800 600 down 10 20
// back" gives a time step of 0.02, an 800 by 600 screen, one Down at 10, 20 and the back flag.
// Pointer events, touches and back may be mixed freely, but pointer events keep their order among
// themselves, and so do touches.
LoggedFrame ParseFrame(Tokens& t) {
    LoggedFrame f;
    f.dt = t.Number<float>("time step");
    if (!(f.dt > 0 && f.dt <= 1)) throw ParseError{"time step out of range"};
    f.screen = t.Point("screen size");
    if (!(f.screen.x > 0 && f.screen.y > 0)) throw ParseError{"screen size out of range"};
    while (!t.Done()) {
        const std::string_view item = t.Word("item");
        if (item == "down" || item == "hold" || item == "move" || item == "up") {
            const PointerAction action = item == "down"   ? PointerAction::Down
                                         : item == "hold" ? PointerAction::Hold
                                         : item == "up"   ? PointerAction::Up
                                                          : PointerAction::Move;
            f.input.pointer.push_back({action, t.Point("pointer position")});
        } else if (item == "touch") {
            Touch touch;
            touch.fingerId = t.Number<int>("finger id");
            touch.position = t.Point("touch position");
            touch.deltaPosition = t.Point("touch delta");
            touch.phase = PhaseOf(t.Word("touch phase"));
            f.input.touches.push_back(touch);
        } else if (item == "back" && !f.input.back) {
            f.input.back = true;
        } else {
            throw ParseError{"unexpected \"" + std::string(item) + "\""};
        }
    }
    return f;
}

StickPose ParseStick(Tokens& t) {
    StickPose p;
    p.position = {t.Number<float>("position"), t.Number<float>("position"), t.Number<float>("position")};
    p.rotation = {t.Number<float>("rotation"), t.Number<float>("rotation"), t.Number<float>("rotation"),
                  t.Number<float>("rotation")};
    t.End();
    return p;
}

// One setting a line, in this order.
void ParseSetting(int index, Tokens& t, RunSettings& s) {
    static constexpr const char* kKeys[] = {"seed", "start", "ads", "ad-load-fail", "ad-show-fail", "ad-latency"};
    t.Expect(kKeys[index]);
    // The cases follow the places of the keys in kKeys, and the last key, index 5, takes the
    // default. A key added or moved there needs its case, kSettings and InputLogHeader changed
    // with it.
    switch (index) {
        case 0: s.seed = t.Number<std::uint64_t>("seed"); break;
        case 1:
            s.start = std::string(t.Word("start page"));
            if (s.start != "home" && StartControlPath(s.start).empty()) throw ParseError{"unknown start page"};
            break;
        case 2:
            s.ads = std::string(t.Word("ad manager"));
            if (s.ads != "a" && s.ads != "b" && s.ads != "mixed") throw ParseError{"unknown ad manager"};
            break;
        case 3:
        case 4: {
            // Both fractions share these bounds, 0 and 1 included; the index then picks the field,
            // 3 for adLoadFail and 4 for adShowFail.
            const double f = t.Number<double>("fraction");
            if (f < 0 || f > 1) throw ParseError{"fraction out of range"};
            (index == 3 ? s.adLoadFail : s.adShowFail) = f;
            break;
        }
        default:
            s.adLatency = t.Number<double>("latency");
            if (s.adLatency < 0) throw ParseError{"latency out of range"};
            break;
    }
    t.End();
}
constexpr int kSettings = 6;

}  // namespace

std::optional<InputLog> InputLog::Load(const std::filesystem::path& file, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot read the input log " + file.string();
        return std::nullopt;
    }
    return Read(in, file.string(), why);
}

std::optional<InputLog> InputLog::Read(std::istream& in, const std::string& source, std::string& why) {
    const std::string name = "the input log " + source;
    std::string line;
    long long number = 0;
    // Counts a line only once it has been read, so an error raised after a failed read names the
    // last line there was.
    auto next = [&]() -> bool {
        if (!std::getline(in, line)) return false;
        ++number;
        return true;
    };
    const bool read = next();
    Tokens magic(line);
    // Done is asked before Word because Word throws when no token is left, and this stands outside
    // the try block. An empty stream and a blank first line both end here.
    if (!read || magic.Done() || magic.Word("") != kMagic) {
        why = source + " is not a Stick Tower input log";
        return std::nullopt;
    }
    // The whole line is compared, so even a trailing space or a carriage return after the number
    // counts as another version.
    if (line != std::string(kMagic) + " " + std::to_string(kVersion)) {
        why = name + " is of another version (\"" + line + "\"); this game reads version " + std::to_string(kVersion);
        return std::nullopt;
    }
    InputLog log;
    try {
        for (int i = 0; i < kSettings; ++i) {
            if (!next()) throw ParseError{"the settings are cut short"};
            Tokens t(line);
            ParseSetting(i, t, log.settings);
        }
        bool ended = false;
        while (next()) {
            Tokens t(line);
            // A blank line among the frames has no first token and fails here.
            const std::string_view kind = t.Word("a line");
            if (kind == "frame") {
                log.frames.push_back(ParseFrame(t));
                continue;
            }
            if (kind != "end") throw ParseError{"unexpected \"" + std::string(kind) + "\""};
            const auto frames = t.Number<long long>("frame count");
            const auto sticks = t.Number<long long>("stick count");
            t.End();
            // Refused because the loop below would take a negative count for no sticks at all.
            if (sticks < 0) throw ParseError{"bad stick count"};
            // Catches whole frame lines lost or added, which would go unnoticed as each line
            // parses by itself: "end 3 2" after two frames is refused.
            if (frames != static_cast<long long>(log.frames.size()))
                throw ParseError{"the end counts " + std::to_string(frames) + " frames, the log holds " +
                                 std::to_string(log.frames.size())};
            for (long long i = 0; i < sticks; ++i) {
                if (!next()) throw ParseError{"the sticks are cut short"};
                Tokens st(line);
                st.Expect("stick");
                log.end.push_back(ParseStick(st));
            }
            // This read has to fail for the log to be good. The stream then stays failed, so the
            // outer loop's next read fails as well and the loop ends with `ended` set.
            if (next()) throw ParseError{"text after the end"};
            ended = true;
        }
        if (!ended) {
            why = name + " is cut short: it has no end";
            return std::nullopt;
        }
    } catch (const ParseError& e) {
        why = name + ", line " + std::to_string(number) + ": " + e.what;
        return std::nullopt;
    }
    return log;
}

// The start page and the ad manager go out as they stand: a space inside either would make two
// tokens of it, and ParseSetting would refuse the line.
std::string InputLogHeader(const RunSettings& s) {
    return std::string(kMagic) + ' ' + std::to_string(kVersion) + '\n' + "seed " + std::to_string(s.seed) + '\n' +
           "start " + s.start + '\n' + "ads " + s.ads + '\n' + "ad-load-fail " + Num(s.adLoadFail) + '\n' +
           "ad-show-fail " + Num(s.adShowFail) + '\n' + "ad-latency " + Num(s.adLatency) + '\n';
}

std::string InputLogFrameLine(const LoggedFrame& f) {
    std::string line = "frame " + Num(f.dt) + ' ' + Num(f.screen.x) + ' ' + Num(f.screen.y);
    for (const PointerEvent& e : f.input.pointer) {
        line += e.action == PointerAction::Down   ? " down "
                : e.action == PointerAction::Hold ? " hold "
                : e.action == PointerAction::Up   ? " up "
                                                  : " move ";
        line += Num(e.position.x) + ' ' + Num(e.position.y);
    }
    for (const Touch& t : f.input.touches) {
        line += " touch " + std::to_string(t.fingerId) + ' ' + Num(t.position.x) + ' ' + Num(t.position.y) + ' ' +
                Num(t.deltaPosition.x) + ' ' + Num(t.deltaPosition.y) + ' ' + PhaseLetter(t.phase);
    }
    if (f.input.back) line += " back";
    return line + '\n';
}

std::string InputLogEnd(long long frames, const std::vector<StickPose>& end) {
    std::string text = "end " + std::to_string(frames) + ' ' + std::to_string(end.size()) + '\n';
    for (const StickPose& p : end) {
        text += "stick " + Num(p.position.x) + ' ' + Num(p.position.y) + ' ' + Num(p.position.z) + ' ' +
                Num(p.rotation.w) + ' ' + Num(p.rotation.x) + ' ' + Num(p.rotation.y) + ' ' + Num(p.rotation.z) + '\n';
    }
    return text;
}

InputLogWriter::InputLogWriter(const std::filesystem::path& file, const RunSettings& s)
    : out_(file, std::ios::binary | std::ios::trunc) {
    // When the file did not open, this writes nothing and the stream stays failed, which Ok then
    // reports.
    out_ << InputLogHeader(s);
}

void InputLogWriter::Frame(const LoggedFrame& f) {
    out_ << InputLogFrameLine(f);
    ++frames_;
}

bool InputLogWriter::Finish(const std::vector<StickPose>& end) {
    out_ << InputLogEnd(frames_, end);
    // Closing flushes what is still buffered, so a failed write may show only now. The stream also
    // keeps the failure of an earlier write, so the one test below covers the whole run.
    out_.close();
    return !out_.fail();
}

}  // namespace st
