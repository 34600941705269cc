/*
 * Sends one matchmaking request as a plain HTTP POST and blocks until it is answered, fails or is
 * abandoned. curl_easy_perform drives both callbacks on the calling thread: one gathers the body,
 * the other polls the caller's predicate. A transfer that fails becomes a refusal with code 0; a
 * finished one goes to ReadReservation whatever its HTTP status.
 */
#include "online/CurlSeatCall.h"

#include <curl/curl.h>

#include <mutex>
#include <string>

namespace st {

namespace {

std::once_flag curlReady;

std::size_t KeepBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& body = *static_cast<std::string*>(user);
    const std::size_t n = size * count;
    if (body.size() + n > 64 * 1024) return 0;  // no reservation is this long: aborts
    body.append(data, n);
    return n;
}

// A nonzero return makes libcurl abort the transfer, so an abandoned call ends as a refusal with
// code 0.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return (*static_cast<const std::function<bool()>*>(user))() ? 1 : 0;
}

}  // namespace

std::variant<Reservation, SeatRefusal> CallForSeat(const ServerAddress& server, const SeatRequest& request,
                                                   SeatCallLimits limits, const std::function<bool()>& abandoned) {
    // Global set-up must run once, before the first easy handle is made.
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* easy = curl_easy_init();
    if (!easy) return SeatRefusal{0, "the network library did not start"};
    std::string body;
    char error[CURL_ERROR_SIZE] = {};
    const std::string url = "http://" + server.Text() + request.path;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Accept: application/json");
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying, so request.body must stay unchanged until the
    // perform returns.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectMs));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalMs));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "sticktower");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, KeepBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
    // Progress callbacks are off by default; without this line `abandoned` would not be asked.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &abandoned);
    const CURLcode rc = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    if (rc != CURLE_OK) {
        // The buffer can stay empty on failure; libcurl's general text for the code is used then.
        const std::string why = error[0] ? error : curl_easy_strerror(rc);
        return SeatRefusal{0, "cannot reach the server at " + server.Text() + " (" + why + ")"};
    }
    return ReadReservation(status, body);
}

}  // namespace st
