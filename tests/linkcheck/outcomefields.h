// Every field of an outcome and of a check's limits, for tests that compare
// them whole.
#pragma once

#include <tuple>

#include "linkcheck/checklimits.h"
#include "linkcheck/checkoutcome.h"

namespace linkfold::test {

inline auto FieldsOf(const linkcheck::CheckOutcome& o)
{
    return std::tie(o.What, o.Status, o.Reason, o.Accepted, o.RetryAfter, o.Method, o.Detail, o.Tries, o.Redirects,
                    o.Permanent, o.FirstTarget, o.FirstStatus, o.FinalUrl, o.GetStatus, o.CertificatesChecked,
                    o.Archive.Asked, o.Archive.Url, o.Archive.At, o.Archive.Note, o.Refusal);
}

inline auto FieldsOf(const linkcheck::CheckLimits& l)
{
    return std::tie(l.TimeoutMs, l.Jobs, l.PerHost, l.MaxRedirects, l.Retries, l.BackoffMs, l.Insecure, l.CaFile,
                    l.UserAgent, l.ArchiveUrl);
}

}  // namespace linkfold::test
