/*
 * Runs one HttpRequest through libcurl's easy interface. The constructor checks the request and
 * sets up the handle, stopping at the first problem with m_refusal set. During the transfer
 * libcurl calls receiveBody and receiveHeader with this as context; they fill m_response and flag
 * a body over the size limit. finish then turns the handle's CURLcode into the response or an
 * Error. The destructor frees the handle and the header list.
 */
#include "platform/net/CurlTransfer.h"

#include <algorithm>

namespace net {

namespace {

// Returns an empty view for all-whitespace input; otherwise " a \r\n" gives "a".
std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Codes not listed here all become Transport.
HttpFailure failureOf(CURLcode code) {
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_BAD_FUNCTION_ARGUMENT:
        return HttpFailure::BadRequest;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return HttpFailure::Unreachable;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpFailure::TimedOut;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR:
        return HttpFailure::Insecure;
    default:
        return HttpFailure::Transport;
    }
}

} // namespace

// m_curl is null when the library could not be loaded; setUp checks for that before using it.
CurlTransfer::CurlTransfer(HttpRequest request)
    : m_request(std::move(request))
    , m_curl(CurlLibrary::get()) {
    setUp();
}

// m_handle and m_headers are only set after m_curl was found non-null, so m_curl is usable here.
CurlTransfer::~CurlTransfer() {
    if (m_handle)
        m_curl->easy_cleanup(m_handle);
    if (m_headers)
        m_curl->slist_free_all(m_headers);
}

// Every Error carries the request's URL under "url".
core::Error CurlTransfer::failure(HttpFailure kind, std::string description) const {
    return core::Error{std::string(kHttpErrorDomain), static_cast<long>(kind), std::move(description),
                       {{"url", m_request.url}}};
}

// A chunk that would take the body past maximumBodySize is refused whole: with a limit of 100, a
// 100-byte body fits while a limit of 99 fails. Returning less than length makes libcurl abort
// with a write error, which finish reports as TooLarge because it checks m_tooLarge first.
size_t CurlTransfer::receiveBody(char* bytes, size_t size, size_t count, void* context) {
    auto& transfer = *static_cast<CurlTransfer*>(context);
    const size_t length = size * count;
    if (transfer.m_response.body.size() + length > transfer.m_request.maximumBodySize) {
        transfer.m_tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    transfer.m_response.body.append(bytes, length);
    return length;
}

size_t CurlTransfer::receiveHeader(char* bytes, size_t size, size_t count, void* context) {
    auto& headers = static_cast<CurlTransfer*>(context)->m_response.headers;
    // The line still ends in CRLF, so the blank line that ends the headers has no colon and is
    // skipped.
    const std::string_view line(bytes, size * count);
    // Every response of the exchange (redirects, interim answers) starts with its status line; only
    // the last one's headers are kept.
    if (line.starts_with("HTTP/")) {
        headers.clear();
        return line.size();
    }
    if (const size_t colon = line.find(':'); colon != std::string_view::npos)
        headers.emplace_back(std::string(trimmed(line.substr(0, colon))), std::string(trimmed(line.substr(colon + 1))));
    return line.size();
}

// Checks run in order: method, headers, library, handle. Each failure sets m_refusal and returns,
// leaving later options unset.
void CurlTransfer::setUp() {
    const HttpRequest& request = m_request;
    // Rejects a method such as "GET /x", which would otherwise rewrite the request line.
    if (request.method.empty() || request.method.find_first_of(" \r\n") != std::string::npos) {
        m_refusal = failure(HttpFailure::BadRequest, "the method \"" + request.method + "\" cannot be sent");
        return;
    }
    for (const auto& [name, value] : request.headers) {
        // A line break would let a value write headers of its own.
        if (name.empty() || (name + value).find_first_of("\r\n") != std::string::npos || name.find(':') != std::string::npos) {
            m_refusal = failure(HttpFailure::BadRequest, "the header \"" + name + "\" cannot be sent");
            return;
        }
    }
    if (!m_curl) {
        m_refusal = failure(HttpFailure::Transport, CurlLibrary::loadFailure());
        return;
    }
    m_handle = m_curl->easy_init();
    if (!m_handle) {
        m_refusal = failure(HttpFailure::Transport, "the transfer could not be set up");
        return;
    }

    CURL* curl = m_handle;
    m_curl->easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // m_errorText is a member, so it lives as long as the handle; finish prefers its text when
    // libcurl wrote any.
    m_curl->easy_setopt(curl, CURLOPT_ERRORBUFFER, m_errorText);
    // Many threads send at once; signals would reach whichever one the kernel picks.
    m_curl->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    m_curl->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    m_curl->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    m_curl->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    m_curl->easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // The connection closes with its exchange: requests are few and far between, and no server is
    // left holding an idle connection of ours open (nor waits on one to stop).
    m_curl->easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    m_curl->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the certificate's name to match the host.
    m_curl->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.certificateAuthorities.empty())
        m_curl->easy_setopt(curl, CURLOPT_CAINFO, request.certificateAuthorities.c_str());
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(request.timeout).count();
    // At least 1 ms: a timeout under a millisecond would truncate to 0, which libcurl reads as no
    // timeout at all.
    m_curl->easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<int64_t>(milliseconds, 1)));
    m_curl->easy_setopt(curl, CURLOPT_WRITEFUNCTION, receiveBody);
    m_curl->easy_setopt(curl, CURLOPT_WRITEDATA, this);
    m_curl->easy_setopt(curl, CURLOPT_HEADERFUNCTION, receiveHeader);
    m_curl->easy_setopt(curl, CURLOPT_HEADERDATA, this);
    // Lets code that holds only the handle find this transfer.
    m_curl->easy_setopt(curl, CURLOPT_PRIVATE, this);

    // HEAD asks for no body. Any other method than GET, or a GET with a body, is sent as given
    // through CUSTOMREQUEST.
    if (request.method == "HEAD")
        m_curl->easy_setopt(curl, CURLOPT_NOBODY, 1L);
    else if (request.method != "GET" || !request.body.empty())
        m_curl->easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (!request.body.empty() || request.method == "POST" || request.method == "PUT") {
        // libcurl does not copy POSTFIELDS, so the body is read straight from the member m_request
        // while the transfer runs.
        m_curl->easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        m_curl->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }

    // On failure slist_append returns null and the list built so far stays in m_headers, which the
    // destructor still frees.
    const auto addHeader = [&](const std::string& line) {
        curl_slist* list = m_curl->slist_append(m_headers, line.c_str());
        if (list)
            m_headers = list;
        return list != nullptr;
    };
    bool headersMade = true;
    for (const auto& [name, value] : request.headers)
        headersMade = headersMade && addHeader(name + ": " + value);
    // A body goes at once, without first asking the server whether it wants it.
    headersMade = headersMade && addHeader("Expect:");
    if (!headersMade) {
        m_refusal = failure(HttpFailure::Transport, "the headers could not be set up");
        return;
    }
    m_curl->easy_setopt(curl, CURLOPT_HTTPHEADER, m_headers);
}

// The size check comes first, because an aborted write would otherwise show only as a generic
// write error.
core::Result<HttpResponse> CurlTransfer::finish(CURLcode code) {
    if (m_tooLarge)
        return failure(HttpFailure::TooLarge, "the answer is larger than " + std::to_string(m_request.maximumBodySize) + " bytes");
    if (code != CURLE_OK)
        return failure(failureOf(code), m_errorText[0] ? m_errorText : m_curl->easy_strerror(code));
    // Status and redirect count are only read when the transfer succeeded.
    m_curl->easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &m_response.status);
    m_curl->easy_getinfo(m_handle, CURLINFO_REDIRECT_COUNT, &m_response.redirects);
    // m_response is moved out, so the result is meant to be taken once.
    return std::move(m_response);
}

} // namespace net
