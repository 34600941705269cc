/*
 * Turns the command line's words into a GameOptions value, or throws UsageError with a message for
 * the player. Parse walks the arguments once from left to right, fetching each option's text
 * through Value and having Number or PromoEndpoint check and convert it where plain text is not
 * enough. Rules that tie several options together are checked after the walk, so the order of
 * options on the command line does not affect them. The files and directories named are only
 * stored here; nothing is opened or created.
 */
#include "app/GameOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <type_traits>

#include "runtime/Charconv.h"
#include "scene/StartControls.h"

namespace st {

namespace {

// Moves `i` onto the value, so Parse's loop does not read it as an option next. The value is taken
// whatever it looks like: "--report --mute" names a file "--mute". The view points into `args` and
// is valid only as long as that is.
std::string_view Value(const std::vector<std::string>& args, std::size_t& i) {
    if (i + 1 >= args.size()) throw UsageError("option " + args[i] + " needs a value");
    return args[++i];
}

// A limit or value as a person writes it: 0, 0.5, 100000.
template <class T>
std::string Written(T value) {
    // The largest double has 309 digits before the point when written out in full, hence the
    // generous size. A failed conversion gives an empty string, so that building an error message
    // does not itself fail.
    char text[400];
    const auto [end, ec] = ToChars(text, text + sizeof text, value, true);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

// What an option takes; floating-point options without an upper limit leave `max` out.
template <class T>
struct Range {
    // lowest(), because min() of a floating-point type is its smallest positive normal value and
    // would shut out zero and the negatives.
    T min = std::numeric_limits<T>::lowest();
    T max = std::numeric_limits<T>::max();
    bool aboveMin = false;  // `min` itself is refused

    // With min 0 and aboveMin set, 0 is refused and 0.001 passes. NaN fails both comparisons and
    // so is never held.
    bool Holds(T value) const { return value >= min && value <= max && !(aboveMin && value == min); }
    std::string Text() const {
        // This form leaves `max` out, so it suits only ranges without an upper limit, as --seconds
        // has. An integer range without one still prints its type's largest value.
        if (aboveMin) return "greater than " + Written(min);
        if (std::is_floating_point_v<T> && max == std::numeric_limits<T>::max()) return Written(min) + " or more";
        return Written(min) + " to " + Written(max);
    }
};

// Reads the whole of `text` as one number and tells two failures apart: text that is no number
// ("12x") and a number outside the range ("50" for a --size width, which starts at 100). Both
// throw, so a returned value is within `range`.
template <class T>
T Number(std::string_view option, std::string_view text, Range<T> range) {
    T value{};
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = FromChars(text.data(), end, value);
    // Too many digits count as out of range only when nothing follows them; with trailing
    // characters the text is reported as no number at all.
    bool outside = ec == std::errc::result_out_of_range && ptr == end;
    if constexpr (std::is_unsigned_v<T>) {
        // Unsigned parsing takes no sign: "-0" is 0, and any other negative number is below the range.
        if (ec == std::errc::invalid_argument && text.size() > 1 && text[0] == '-') {
            T magnitude{};
            const auto rest = FromChars(text.data() + 1, end, magnitude);
            // For "-0" the failed first parse left `value` at its initial 0, so clearing the error
            // is enough to accept it.
            if (rest.ptr == end && rest.ec == std::errc() && magnitude == 0) {
                ptr = end;
                ec = std::errc();
            } else {
                // "-5" was read to its end, so it is a number below the range; "-5x" was not, and
                // stays an invalid one.
                outside = rest.ptr == end;
            }
        }
    }
    // Words such as "inf" and "nan" can parse as floating-point values; they are refused as not
    // being numbers.
    bool finite = true;
    if constexpr (std::is_floating_point_v<T>) finite = std::isfinite(value);
    // `outside` is tested first because an overflow also sets `ec`, and would otherwise get the
    // wrong message.
    if (!outside && (ec != std::errc() || ptr != end || text.empty() || !finite))
        throw UsageError("option " + std::string(option) + " expects a number, got \"" + std::string(text) + "\"");
    // Holds alone would not do: for "--seed -5" `value` is still 0, which lies within the range,
    // and only `outside` knows better.
    if (outside || !range.Holds(value))
        throw UsageError("option " + std::string(option) + ": " + std::string(text) + " is out of range (" +
                         range.Text() + ")");
    return value;
}

// A host name or address with an optional port, and nothing that could change the address's
// meaning (a path, credentials, a query). Loopback hosts are reached over plain http, for a local
// server that no certificate can vouch for; every other host over https.
std::string PromoEndpoint(std::string_view host) {
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold for bytes outside ASCII.
    const bool plain = std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    });
    if (host.empty() || !plain)
        throw UsageError("option --promo-host expects a host name, got \"" + std::string(host) + "\"");
    // Cuts off the port. A bracketed IPv6 address has colons of its own, so it ends after the
    // bracket: "[::1]:8080" gives "[::1]", and "localhost:8080" gives "localhost".
    const std::string_view name = host.substr(0, host.starts_with('[') ? host.find(']') + 1 : host.find(':'));
    const bool loopback = name == "localhost" || name == "127.0.0.1" || name == "[::1]";
    return (loopback ? "http://" : "https://") + std::string(host) + "/ad/";
}

}  // namespace

// When an option with a value is repeated, the last one wins. A throw leaves the caller with no
// partly filled options.
GameOptions GameOptions::Parse(const std::vector<std::string>& args) {
    GameOptions o;
    // `o.games` cannot show whether its number was given or is the default, and only a given one
    // requires the bot.
    bool gamesGiven = false;
    // The option names seen, for the checks after the loop. Values do not get in, since Value
    // steps past them.
    std::set<std::string> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Bound to the option's own element, so it still names the option in errors after Value
        // has moved `i`.
        const std::string& a = args[i];
        given.insert(a);
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            o.frames = Number<long long>(a, Value(args, i), {.min = 1});
        } else if (a == "--seconds") {
            o.seconds = Number<double>(a, Value(args, i), {.min = 0, .aboveMin = true});
        } else if (a == "--seed") {
            // The empty range admits all 64-bit unsigned values.
            o.seed = Number<std::uint64_t>(a, Value(args, i), {});
        } else if (a == "--data-dir") {
            const auto v = Value(args, i);
            // An empty path stands for "not given" in RunGame, so letting one through would
            // quietly use the default directory.
            if (v.empty()) throw UsageError("option --data-dir needs a directory");
            o.dataDir = std::string(v);
        } else if (a == "--report") {
            const auto v = Value(args, i);
            // Refused for the same reason: RunGame would take the empty path for no report wanted.
            if (v.empty()) throw UsageError("option --report needs a file");
            o.report = std::string(v);
        } else if (a == "--start") {
            const auto v = Value(args, i);
            // "home" passes without a lookup; any other page is known if StartControlPath has a
            // path for it, so a new page is added there.
            if (v != "home" && StartControlPath(v).empty())
                throw UsageError("unknown page \"" + std::string(v) + "\" for --start");
            o.start = std::string(v);
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--bot-bonus") {
            // Implies --bot, so --games is accepted beside it without --bot being written out.
            o.bot = o.botBonus = true;
        } else if (a == "--games") {
            o.games = Number<int>(a, Value(args, i), {.min = 1});
            gamesGiven = true;
        } else if (a == "--ads") {
            const auto v = Value(args, i);
            if (v != "a" && v != "b" && v != "mixed")
                throw UsageError("option --ads expects a, b or mixed, got \"" + std::string(v) + "\"");
            o.ads = std::string(v);
        } else if (a == "--ad-load-fail" || a == "--ad-show-fail") {
            (a == "--ad-load-fail" ? o.adLoadFail : o.adShowFail) =
                Number<double>(a, Value(args, i), {.min = 0, .max = 1});
        } else if (a == "--ad-latency") {
            o.adLatency = Number<double>(a, Value(args, i), {.min = 0});
        } else if (a == "--board-server") {
            const auto v = Value(args, i);
            // rfind with position 0 can match only at the start, which makes this a prefix test.
            if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0)
                throw UsageError("option --board-server expects an http:// or https:// address, got \"" +
                                 std::string(v) + "\"");
            o.boardServer = std::string(v);
            while (o.boardServer.size() > 8 && o.boardServer.back() == '/') o.boardServer.pop_back();
        } else if (a == "--server") {
            const auto v = Value(args, i);
            if (v.rfind("http://", 0) != 0)
                throw UsageError("option --server expects an http://HOST:PORT address, got \"" + std::string(v) + "\"");
            o.server = std::string(v);
            while (o.server.size() > 7 && o.server.back() == '/') o.server.pop_back();
        } else if (a == "--room") {
            const auto v = Value(args, i);
            if (v.size() != 6)
                throw UsageError("option --room expects a room's code of 6 letters, got \"" + std::string(v) + "\"");
            o.room = std::string(v);
        } else if (a == "--promo-host") {
            // What is stored is the full address with scheme and path, not the host as typed.
            o.promoEndpoint = PromoEndpoint(Value(args, i));
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--screenshot") {
            const auto v = Value(args, i);
            if (v.empty()) throw UsageError("option --screenshot needs a file");
            o.screenshot = std::string(v);
        } else if (a == "--mute") {
            o.mute = true;
        } else if (a == "--camera-video") {
            o.cameraVideo = true;
        } else if (a == "--record" || a == "--replay") {
            const auto v = Value(args, i);
            if (v.empty()) throw UsageError("option " + a + " needs a file");
            (a == "--record" ? o.record : o.replay) = std::string(v);
        } else if (a == "--record-games") {
            const auto v = Value(args, i);
            if (v.empty()) throw UsageError("option --record-games needs a directory");
            o.recordGames = std::string(v);
        } else if (a == "--size") {
            const auto v = Value(args, i);
            // Splits at the first 'x': "540x960" gives "540" and "960". A second 'x' stays in the
            // height and an empty half stays empty, and Number refuses both.
            const auto x = v.find('x');
            if (x == std::string_view::npos)
                throw UsageError("option --size expects WIDTHxHEIGHT, got \"" + std::string(v) + "\"");
            o.width = Number<int>(a, v.substr(0, x), {.min = 100, .max = 8192});
            o.height = Number<int>(a, v.substr(x + 1), {.min = 100, .max = 8192});
        } else if (a == "--help" || a == "-h") {
            // The walk goes on, so a bad option after --help still throws.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else {
            // Words that do not start with a dash end up here too, as there are no positional
            // arguments.
            throw UsageError("unknown option \"" + a + "\" (try --help)");
        }
    }
    if (gamesGiven && !o.bot) throw UsageError("option --games needs --bot");
    if (!o.room.empty()) {
        // `given` separates a --start the player wrote from the default: "--start solo --room
        // ABCDEF" is refused, while --room alone selects the online page.
        if (given.count("--start") && o.start != "online") throw UsageError("option --room needs --start online");
        o.start = "online";
    }
    // --games needs no place in the list below: it was refused above without --bot, and --bot is
    // in the list.
    if (!o.replay.empty()) {
        if (!o.record.empty() || !o.recordGames.empty())
            throw UsageError("options --record and --record-games cannot be combined with --replay");
        // The recording holds what the run started from, and its input is the only player.
        for (const char* held :
             {"--seed", "--start", "--ads", "--ad-load-fail", "--ad-show-fail", "--ad-latency", "--bot", "--bot-bonus"})
            if (given.count(held))
                throw UsageError("option " + std::string(held) + " cannot be combined with --replay");
        // Set whether or not --headless was given; RunGame then passes no window input to the run.
        o.headless = true;
    }
    return o;
}

// The page names, limits and defaults are written out by hand, so a change in Parse or in a
// default must be repeated here. The text is a string literal: it lives as long as the program and
// is not to be freed.
const char* GameOptions::Usage() {
    return "usage: sticktower [options]\n"
           "  --headless          run without a window (fixed 1/60 s frames)\n"
           "  --frames N          stop after N frames\n"
           "  --seconds S         stop after S seconds of game time\n"
           "  --start PAGE        home (default), solo, pvp, pva, stack, infinite, shop or online: as if the player\n"
           "                      pressed that control\n"
           "  --bot               a built-in player plays through the same input a person gives\n"
           "  --games N           with --bot: play N games, restarting from the game-over controls, then quit\n"
           "  --bot-bonus         with --bot: watch the rewarded advertisement at each game over\n"
           "  --seed N            seed of every random draw\n"
           "  --ads a|b|mixed     the ad manager: network A, network B, or B with A's banner (default a)\n"
           "  --ad-load-fail F    fraction of ad loads that fail (0 to 1)\n"
           "  --ad-show-fail F    fraction of ad shows that fail (0 to 1)\n"
           "  --ad-latency S      seconds a simulated network takes to answer (default 1)\n"
           "  --promo-host HOST   show the cross-promotion, its document fetched from https://HOST/ad/\n"
           "                      (http for a loopback host); off by default\n"
           "  --server URL        the online-play server (default http://127.0.0.1:2567, scripts/server.sh's);\n"
           "                      with --start online and --bot, the built-in player plays quick matches\n"
           "  --room CODE         join the private room of that code (as --start online)\n"
           "  --board-server URL  the boards' server (default http://127.0.0.1:2567, scripts/server.sh's);\n"
           "                      asked only when a board is opened or a named player's game ends\n"
           "  --data-dir DIR      preferences, logs and analytics (default: the user's data directory)\n"
           "  --report FILE       write a JSON summary of the run at exit\n"
           "  --verbose           echo the debug log to stderr (it always goes to debug.log)\n"
           "  --screenshot FILE   write a PNG of the last frame (headless too)\n"
           "  --size WxH          the window's size (default 540x960)\n"
           "  --mute              no sound\n"
           "  --camera-video      show the camera's live picture behind the scene (no camera is opened without it)\n"
           "  --record FILE       write the run's input, frame by frame, to FILE\n"
           "  --record-games DIR  write each stack, infinite and solo game's own recording, as the boards\n"
           "                      get it, to DIR/game-N.ilog when the game ends\n"
           "  --replay FILE       play a recorded run again, headless, with its settings and frame times\n"
           "  --version           print the version and exit\n"
           "  --help              print this help and exit\n";
}

// Only works out the path; RunGame creates the directory. With HOME=/home/me and no XDG_DATA_HOME
// it is /home/me/.local/share/sticktower. A variable that is set but empty counts as unset, or the
// path would become relative to the current directory.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "sticktower";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "sticktower";
    // With neither variable to go by, the data lands in a directory under wherever the game was
    // started, so another starting place means other data.
    return "sticktower-data";
}

}  // namespace st
