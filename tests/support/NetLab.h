#pragma once
// Test hosts on a bad network, all of the test's own: a bridge in the test's namespace with an
// address a server can listen on, and hosts (network namespaces) each reaching it over a link that
// a VDE hub and wirefilter delay both ways, with loss and partitions by nftables in the host's
// namespace. Needs root, iproute2, vde2, nftables and ping; Why() says what is missing. Everything it
// made (namespaces, bridges, taps, daemons, tables) is removed in the destructor, also when the
// test fails, and every name carries the test's pid so parallel runs do not meet.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace st::test {

struct NetLink {
    int delayMs = 0;      // each way
    int jitterMs = 0;     // each way, spread evenly around delayMs; packets keep their order
    int lossPercent = 0;  // each way, dropped at random
};

class NetLab {
public:
    NetLab() {
        if (geteuid() != 0) {
            why_ = "network namespaces need root";
            return;
        }
        if (!HasTools())
            Sh("timeout 180 apt-get install -y -q --no-install-recommends vde2 nftables iputils-ping iproute2");
        if (!HasTools()) {
            why_ =
                "vde_switch, wirefilter, nft, ip or ping is missing and cannot be installed (Debian: vde2 nftables "
                "iputils-ping iproute2)";
            return;
        }
        SweepDeadLabs();
        tag_ = "st" + std::to_string(getpid());
        subnet_ = FreeSubnet();
        if (subnet_.empty()) {
            why_ = "no free 10.213.x.0/24 subnet for the test's bridge";
            return;
        }
        const std::string bridge = tag_ + "b0";
        links_.push_back("ip link del " + bridge);
        if (!Sh("ip link add " + bridge + " type bridge && ip addr add " + BridgeAddress() + "/24 dev " + bridge +
                " && ip link set " + bridge + " up"))
            why_ = "cannot make the bridge " + bridge;
    }
    ~NetLab() {
        daemons_.clear();
        for (const auto& ns : namespaces_) Sh("ip netns del " + ns);
        for (auto at = links_.rbegin(); at != links_.rend(); ++at) Sh(*at);
    }
    NetLab(const NetLab&) = delete;
    NetLab& operator=(const NetLab&) = delete;

    /// Empty when the lab is up; otherwise why it is not.
    const std::string& Why() const { return why_; }
    std::string BridgeAddress() const { return subnet_ + ".1"; }

    /// A new host behind `link`; its index, or -1 (with Why() set) when it cannot be made.
    int AddHost(const NetLink& link) {
        const int host = static_cast<int>(namespaces_.size());
        const std::string n = std::to_string(host), ns = Namespace(host);
        const std::string bridge = tag_ + "h" + n, hubTap = tag_ + "a" + n, wireTap = tag_ + "w" + n;
        const std::string outside = tag_ + "v" + n;
        namespaces_.push_back(ns);
        for (const auto& dev : {outside, wireTap, hubTap, bridge}) links_.push_back("ip link del " + dev);
        // Host <-veth-> its bridge <-> tap into the hub ~ wirefilter ~ tap on the lab's bridge.
        const std::string inside = "ip netns exec " + ns + " ";
        const std::vector<std::string> steps{
            "ip netns add " + ns,
            "ip link add " + bridge + " type bridge && ip link set " + bridge + " up",
            "ip link add " + outside + " type veth peer name eth0 netns " + ns,
            "ip link set " + outside + " master " + bridge + " up",
            "ip -n " + ns + " addr add " + Address(host) + "/24 dev eth0 && ip -n " + ns +
                " link set eth0 up && ip -n " + ns + " link set lo up",
            "ip tuntap add dev " + hubTap + " mode tap && ip link set " + hubTap + " master " + bridge + " up",
            "ip tuntap add dev " + wireTap + " mode tap && ip link set " + wireTap + " master " + tag_ + "b0 up",
            inside +
                "nft -f - <<'EOF'\ntable inet stcount {\n  chain in { type filter hook input priority -20; iif != lo "
                "counter; }\n}\nEOF",
            link.lossPercent <= 0 ? std::string("true") : inside + LossRules(link.lossPercent)};
        for (const std::string& step : steps)
            if (!Sh(step)) {
                why_ = "cannot make host " + ns + ": " + step;
                return -1;
            }
        const auto sock = dir_.Path() / ("hub" + n);
        daemons_.push_back(std::make_unique<ChildProcess>(
            std::vector<std::string>{FindOnPath("vde_switch"), "--hub", "--tap", hubTap, "--sock", sock.string()},
            std::map<std::string, std::string>{}, dir_.Path() / ("hub" + n + ".log"), true));
        if (!Eventually([&] { return std::filesystem::exists(sock / "ctl"); }, std::chrono::seconds(5))) {
            why_ = "vde_switch did not start for " + ns;
            return -1;
        }
        daemons_.push_back(std::make_unique<ChildProcess>(
            std::vector<std::string>{FindOnPath("wirefilter"), "-v", sock.string() + ":tap://" + wireTap, "-d",
                                     std::to_string(link.delayMs) + "+" + std::to_string(link.jitterMs)},
            std::map<std::string, std::string>{}, dir_.Path() / ("wire" + n + ".log"), true));
        if (!Eventually([&] { return Sh("ip netns exec " + ns + " ping -c 1 -W 2 " + BridgeAddress()); },
                        std::chrono::seconds(20))) {
            why_ = "host " + ns + " does not reach " + BridgeAddress();
            return -1;
        }
        return host;
    }

    std::string Namespace(int host) const { return "st-" + std::to_string(getpid()) + "-" + std::to_string(host); }
    std::string Address(int host) const { return subnet_ + "." + std::to_string(host + 2); }
    /// `args` run inside the host's namespace.
    static std::vector<std::string> Inside(const std::string& ns, std::vector<std::string> args) {
        args.insert(args.begin(), {FindOnPath("ip"), "netns", "exec", ns});
        return args;
    }
    std::vector<std::string> Inside(int host, std::vector<std::string> args) const {
        return Inside(Namespace(host), std::move(args));
    }

    /// Every packet to and from the host dropped (true) until it is lifted (false).
    bool Partition(int host, bool cut) {
        const std::string ns = Namespace(host);
        if (!cut) return Sh("ip netns exec " + ns + " nft delete table inet stcut");
        return Sh("ip netns exec " + ns +
                  " nft -f - <<'EOF'\n"
                  "table inet stcut {\n"
                  "  chain in { type filter hook input priority -10; iif != lo drop; }\n"
                  "  chain out { type filter hook output priority -10; oif != lo drop; }\n"
                  "}\nEOF");
    }

    /// Bytes that reached the host's namespace from its link so far (before any loss or cut).
    long BytesIn(int host) const {
        const std::string table = Output("ip netns exec " + Namespace(host) + " nft list table inet stcount");
        const auto at = table.find("bytes ");
        return at == std::string::npos ? -1 : std::atol(table.c_str() + at + 6);
    }

    /// Round trips from the host to the bridge, in milliseconds, as ping reports them (min/avg/max).
    std::string PingFrom(int host, int count) const {
        return Output("ip netns exec " + Namespace(host) + " ping -q -c " + std::to_string(count) + " -i 0.2 " +
                      BridgeAddress() + " | tail -2");
    }

    static bool Sh(const std::string& command) {
        return std::system(("(" + command + "\n) >/dev/null 2>&1").c_str()) == 0;
    }
    static std::string Output(const std::string& command) {
        std::string text;
        if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
            pclose(pipe);
        }
        return text;
    }

private:
    static bool HasTools() {
        for (const char* tool : {"ip", "nft", "vde_switch", "wirefilter", "ping"})
            if (FindOnPath(tool).empty()) return false;
        return true;
    }
    // What a lab left when its test was killed outright (a time-out), named after a pid now gone.
    static void SweepDeadLabs() {
        std::istringstream names(Output("ip netns list; ip -o link show | cut -d: -f2"));
        const std::regex ours(R"(^\s*(st-(\d+)-\d+|st(\d+)[abhvw]\d+)(@\S*)?(\s|$))");
        for (std::string line; std::getline(names, line);) {
            std::smatch m;
            if (!std::regex_search(line, m, ours)) continue;
            const std::string pid = m[2].matched ? m[2].str() : m[3].str();
            if (std::filesystem::exists("/proc/" + pid)) continue;
            Sh(m[2].matched ? "ip netns del " + m[1].str() : "ip link del " + m[1].str());
        }
    }
    // A 10.213.x.0/24 that no address or route of this machine is in yet.
    std::string FreeSubnet() const {
        const std::string inUse = Output("ip -4 -o addr; ip -4 route");
        for (int i = 0; i < 256; ++i) {
            const std::string subnet = "10.213." + std::to_string((getpid() + i) % 256);
            if (inUse.find(subnet + ".") == std::string::npos) return subnet;
        }
        return {};
    }
    static std::string LossRules(int percent) {
        const std::string p = std::to_string(percent);
        return "nft -f - <<'EOF'\n"
               "table inet stloss {\n"
               "  chain in { type filter hook input priority 0; iif != lo numgen random mod 100 < " +
               p +
               " drop; }\n"
               "  chain out { type filter hook output priority 0; oif != lo numgen random mod 100 < " +
               p + " drop; }\n}\nEOF";
    }

    std::string why_, tag_, subnet_;
    TempDir dir_{"sticktower-netlab"};
    std::vector<std::string> namespaces_, links_;  // links_: the commands that remove what was made
    std::vector<std::unique_ptr<ChildProcess>> daemons_;
};

}  // namespace st::test
