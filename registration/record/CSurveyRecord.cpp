/*
 * Turns the survey pairs into query text on demand and owns the process's record, created at the
 * first request and again after a release.
 */
#include "registration/record/CSurveyRecord.h"

#include "registration/posting/UrlEscape.h"

#include <memory>

namespace {

std::unique_ptr<CSurveyRecord>& Instance() {
    static std::unique_ptr<CSurveyRecord> record;
    return record;
}

} // namespace

CString CSurveyRecord::GetQueryFragment() {
    fragment_ = UrlQueryPairs(pairs_);
    return fragment_;
}

CSurveyRecord* GetSurveyRecord() {
    auto& record = Instance();
    if (!record)
        record = std::make_unique<CSurveyRecord>();
    return record.get();
}

// Pointers from GetSurveyRecord dangle afterwards.
void ReleaseSurveyRecord() {
    Instance().reset();
}
