#pragma once
// What a classic game did to its tower's bodies, frame by frame, so that a bare Bullet world can
// be put through the same game: the table, every stick as it came (by its index in the tower's
// list), the poses the player's hand set, and the sticks that went. Text, one record a line:
//   T x y z qw qx qy qz hx hy hz   the static table box (pose and half extents)
//   A i x y z qw qx qy qz          stick i comes into the tower at that pose
//   H i x y z qw qx qy qz          the hand put stick i there in this frame
//   R i                            stick i is gone
//   F                              the end of a frame: its physics steps come next
// Written by pull_trace, read by bare_tower.
#include <array>
#include <cstdio>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace st::bench {

struct TracePose {
    std::array<float, 3> position{};
    std::array<float, 4> rotation{1, 0, 0, 0};  // w, x, y, z
};

struct TraceRecord {
    char kind = 'F';
    int stick = -1;
    TracePose pose;
    std::array<float, 3> half{};  // the table's
};

inline void WriteRecord(std::ostream& out, const TraceRecord& r) {
    out << r.kind;
    if (r.kind == 'A' || r.kind == 'H' || r.kind == 'R') out << ' ' << r.stick;
    if (r.kind != 'R' && r.kind != 'F') {
        char buf[160];
        const auto& p = r.pose.position;
        const auto& q = r.pose.rotation;
        // %.9g round-trips a float exactly.
        std::snprintf(buf, sizeof buf, " %.9g %.9g %.9g %.9g %.9g %.9g %.9g", p[0], p[1], p[2], q[0], q[1], q[2], q[3]);
        out << buf;
        if (r.kind == 'T') {
            std::snprintf(buf, sizeof buf, " %.9g %.9g %.9g", r.half[0], r.half[1], r.half[2]);
            out << buf;
        }
    }
    out << '\n';
}

/// Every record of the trace; false, with `why`, at the first line that is not one.
inline bool ReadTrace(std::istream& in, std::vector<TraceRecord>& out, std::string& why) {
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.empty()) continue;
        std::istringstream s(line);
        TraceRecord r;
        s >> r.kind;
        bool ok = true;
        if (r.kind == 'A' || r.kind == 'H' || r.kind == 'R') ok = static_cast<bool>(s >> r.stick) && r.stick >= 0;
        if (ok && r.kind != 'R' && r.kind != 'F') {
            auto& p = r.pose.position;
            auto& q = r.pose.rotation;
            ok = static_cast<bool>(s >> p[0] >> p[1] >> p[2] >> q[0] >> q[1] >> q[2] >> q[3]);
            if (ok && r.kind == 'T') ok = static_cast<bool>(s >> r.half[0] >> r.half[1] >> r.half[2]);
        }
        if (!ok || (r.kind != 'T' && r.kind != 'A' && r.kind != 'H' && r.kind != 'R' && r.kind != 'F')) {
            why = "line " + std::to_string(n) + " is not a trace record: " + line.substr(0, 80);
            return false;
        }
        out.push_back(r);
    }
    return true;
}

}  // namespace st::bench
