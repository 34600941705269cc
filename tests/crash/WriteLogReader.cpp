/*
 * Replays write records as a small state machine with at most one write pending. A start record
 * opens the pending write; its finish settles the key's value, and a failure drops the write. A
 * start that finds another write still pending moves that one to the values that may or may not
 * have reached the store. Lines must therefore be fed in log order. Allowed merges settled,
 * doubtful and pending values per key without changing the state.
 */
#include "crash/WriteLogReader.h"

#include <algorithm>
#include <charconv>

#include "storage/StoreWriteLog.h"

namespace st::test {

namespace {

constexpr std::string_view kPrefix = "Preferences: ";

// Leaves `text` untouched when the word does not match, so callers can try one word after another.
bool Consume(std::string_view& text, std::string_view word) {
    if (text.substr(0, word.size()) != word) return false;
    text.remove_prefix(word.size());
    return true;
}

// Reads a string literal written by storelog::Quote from the front of `text`.
std::optional<std::string> Unquote(std::string_view& text) {
    if (!Consume(text, "\"")) return std::nullopt;
    std::string out;
    while (!text.empty()) {
        const char c = text.front();
        text.remove_prefix(1);
        if (c == '"') return out;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (text.empty()) return std::nullopt;
        const char e = text.front();
        text.remove_prefix(1);
        switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned code = 0;
                // The size is tested first to keep the end pointer in range. All four characters
                // must be hex digits: 001b gives the byte 27, 001g stops after three and is
                // refused, and so is 00e9, which is past ASCII.
                if (text.size() < 4 || std::from_chars(text.data(), text.data() + 4, code, 16).ptr != text.data() + 4 ||
                    code >= 0x80)
                    return std::nullopt;
                out += static_cast<char>(code);
                text.remove_prefix(4);
                break;
            }
            default: return std::nullopt;
        }
    }
    // The text ran out before a closing quote, as in a line that was cut off.
    return std::nullopt;
}

}  // namespace

std::string LoggedValue::Describe() const {
    switch (kind) {
        case Kind::Absent: return "(absent)";
        case Kind::Int: return std::to_string(number);
        // Quoted as in the log, so the string "5" and the number 5 look different in a report.
        case Kind::String: return storelog::Quote(text);
    }
    return {};
}

void WriteLogReader::CutPending() {
    if (!pending_) return;
    maybe_[pending_->key].push_back(pending_->value);
    ++cutShort_;
    pending_.reset();
}

void WriteLogReader::Feed(std::string_view line) {
    if (!Consume(line, kPrefix)) return;
    const std::string_view whole = line;
    auto bad = [&] { errors_.push_back(std::string(kPrefix) + std::string(whole)); };
    const bool set = Consume(line, "set ");
    const bool remove = !set && Consume(line, "delete ");
    const bool stored = !set && !remove && Consume(line, "stored ");
    const bool deleted = !set && !remove && !stored && Consume(line, "deleted ");
    const bool failed = !set && !remove && !stored && !deleted &&
                        (Consume(line, "could not store ") || Consume(line, "could not delete "));
    if (!set && !remove && !stored && !deleted && !failed) return;  // another kind of store line
    const std::optional<std::string> key = Unquote(line);
    if (!key) return bad();

    if (set || remove) {
        CutPending();  // the one before never finished: its process died in it
        Write write{*key, LoggedValue{}};
        if (set) {
            if (!Consume(line, " = ")) return bad();
            if (line == storelog::kHidden) {
                write.value.reset();
            } else if (line.substr(0, 1) == "\"") {
                std::optional<std::string> text = Unquote(line);
                if (!text || !line.empty()) return bad();
                write.value = LoggedValue{LoggedValue::Kind::String, 0, std::move(*text)};
            } else {
                long long number = 0;
                // The number must fill the rest of the line: 12x stops early and a value too large
                // for long long sets `ec`, and both are refused.
                const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), number);
                if (ec != std::errc() || end != line.data() + line.size()) return bad();
                write.value = LoggedValue{LoggedValue::Kind::Int, number, {}};
            }
        } else if (!line.empty()) {
            return bad();
        }
        pending_ = std::move(write);
        return;
    }
    if (!pending_ || pending_->key != *key) return bad();
    if (!failed) {
        // The finish must be of the same kind as its start. A hidden value is no LoggedValue at
        // all, so it counts as a set and needs "stored".
        if (deleted != (pending_->value && pending_->value->kind == LoggedValue::Kind::Absent)) return bad();
        finished_values_[*key] = pending_->value;
        // A finished write replaces whatever earlier cut writes may have left, so their values are
        // no longer possible.
        maybe_.erase(*key);
        ++finished_;
    }
    pending_.reset();
}

// A write still pending when the log ends was cut short too, though no later start has moved it.
int WriteLogReader::CutShort() const { return cutShort_ + (pending_ ? 1 : 0); }

// For one key, 1 stored, then 2 cut short by the start of 3, which never finished, gives {1, 2,
// 3}. Without the stored 1 it would be {absent, 2, 3}.
std::map<std::string, std::vector<LoggedValue>> WriteLogReader::Allowed() const {
    std::map<std::string, std::vector<std::optional<LoggedValue>>> all;
    for (const auto& [key, value] : finished_values_) all[key].push_back(value);
    for (const auto& [key, values] : maybe_) {
        auto& list = all[key];
        if (!finished_values_.count(key)) list.push_back(LoggedValue{});  // before the cut write: absent
        list.insert(list.end(), values.begin(), values.end());
    }
    if (pending_) {
        auto& list = all[pending_->key];
        if (list.empty()) list.push_back(LoggedValue{});
        list.push_back(pending_->value);
    }
    std::map<std::string, std::vector<LoggedValue>> out;
    for (const auto& [key, values] : all) {
        // One hidden value drops the whole key, since its list could not be complete. It also
        // makes the dereference below valid.
        if (std::any_of(values.begin(), values.end(), [](const auto& v) { return !v; })) continue;  // hidden
        auto& list = out[key];
        for (const auto& v : values) list.push_back(*v);
    }
    return out;
}

}  // namespace st::test
