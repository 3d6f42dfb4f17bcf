#include "transferfailure.h"

#include <cerrno>
#include <openssl/x509_vfy.h>

namespace linkfold::linkcheck {
namespace {

using F = CheckOutcome::Failure;

bool IsTlsFailure(CURLcode code)
{
    switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED: return true;
    default: return false;
    }
}

// Why the server's certificate was not taken, from the verification's
// result (libcurl here is built on OpenSSL, whose codes these are).
std::string CertificateCause(long verifyResult, const std::string& errorText)
{
    // libcurl checks the name itself, after the chain: "... does not match
    // target host name ..." or "no alternative certificate subject name
    // matches target host name ...".
    if (errorText.find("target host name") != std::string::npos) return "the certificate is for another name";
    switch (verifyResult) {
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT: return "the certificate is self-signed";
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        return "the certificate's chain ends in a self-signed certificate that is not trusted";
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE: return "the certificate's issuer is not trusted";
    case X509_V_ERR_CERT_HAS_EXPIRED: return "the certificate has expired";
    case X509_V_ERR_CERT_NOT_YET_VALID: return "the certificate is not valid yet";
    case X509_V_ERR_CERT_REVOKED: return "the certificate has been revoked";
    case X509_V_ERR_HOSTNAME_MISMATCH: return "the certificate is for another name";
    default: break;
    }
    return "the certificate was not accepted (" + errorText + ")";
}

std::string TlsCause(CURL* easy, CURLcode code, const std::string& errorText, const std::string& caFile)
{
    switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION: {
        long verifyResult = X509_V_OK;
        curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verifyResult);
        return CertificateCause(verifyResult, errorText);
    }
    case CURLE_SSL_CACERT_BADFILE:
        if (!caFile.empty()) return "the certificates to trust cannot be read from " + caFile;
        return "the system's trusted certificates cannot be read (the package ca-certificates provides them)";
    case CURLE_SSL_CONNECT_ERROR: return "the TLS handshake failed (" + errorText + ")";
    default: return errorText;
    }
}

}  // namespace

TransferFailure FailureOf(CURL* easy, CURLcode code, const HeadSeen& head, const std::string& errorText,
                          const std::string& caFile)
{
    const std::string detail = errorText.empty() ? curl_easy_strerror(code) : errorText;
    // libcurl runs "out of memory" on one head line longer than it takes.
    if (head.TooLarge || (code == CURLE_OUT_OF_MEMORY && !head.Ended)) return {F::HeaderTooLarge, detail};
    // Only the head is judged: a GET is stopped at its first body bytes (a
    // write error of our making), and a body cut short does not matter.
    if (code == CURLE_OK || code == CURLE_WRITE_ERROR || code == CURLE_PARTIAL_FILE) {
        if (head.Ended) return {};
        return {F::CutOff, "the connection closed"};
    }

    long osError = 0;
    curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError);
    if (code == CURLE_COULDNT_RESOLVE_HOST) return {F::DoesNotResolve, detail};
    if (code == CURLE_COULDNT_CONNECT) return {osError == ECONNREFUSED ? F::Refused : F::CannotConnect, detail};
    if (code == CURLE_OPERATION_TIMEDOUT) return {F::TimedOut, detail};
    if ((code == CURLE_RECV_ERROR || code == CURLE_SEND_ERROR) && (osError == ECONNRESET || osError == EPIPE))
        return {F::Reset, detail};
    if (code == CURLE_GOT_NOTHING) return {F::Closed, detail};
    if (code == CURLE_RECV_ERROR && !head.Ended) return {F::CutOff, detail};
    if (IsTlsFailure(code)) return {F::Tls, TlsCause(easy, code, detail, caFile)};
    return {F::Other, detail};
}

bool WorthRetrying(CheckOutcome::Failure what) { return what == F::Reset || what == F::Closed || what == F::TimedOut; }

}  // namespace linkfold::linkcheck
