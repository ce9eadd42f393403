/*
 * Builds the three fixed answer lists from row tables and carries a question's current text to and
 * from the registry. Each list is made on the first call of its function and then shared by
 * reference. Only the text is saved, so after LoadSaved the code and value must be set separately
 * before GetQueryPair has something to send.
 */
#include "registration/record/CSurveyQuestion.h"

#include "registration/posting/RegistryUtils.h"
#include "registration/posting/UrlEscape.h"
#include "registration/profiles/CRegProduct.h"

#include <deque>
#include <span>

namespace {

CString ProductKey() {
    return GetCurrentProduct()->GetRegistryName();
}

// One answer: the string resource of its shown text, the code for the query pair and its value.
// Row order becomes list order.
struct AnswerRow {
    int textId;
    const char *code, *value;
};

const AnswerRow placeRows[] = {
    {1525, "COMP", "1"}, {1526, "BROC", "2"},  {1527, "INET", "3"},  {1528, "MAGZ", "4"},
    {1529, "WORK", "5"}, {1530, "LIBR", "6"},  {1531, "SCHL", "7"},  {1532, "RETL", "8"},
    {1533, "SALE", "9"}, {1534, "TELE", "10"}, {1535, "UPGR", "11"},
};
const AnswerRow reasonRows[] = {
    {1550, "ADV", "1"},  {1551, "BRND", "2"},  {1552, "CSCH", "3"}, {1553, "INET", "4"},
    {1554, "INFO", "5"}, {1555, "DEMO", "6"},  {1556, "PUSC", "7"}, {1557, "READ", "8"},
    {1558, "REBT", "9"}, {1559, "RECM", "10"},
};
const AnswerRow ageRows[] = {
    {1575, "2-4", "1"},   {1576, "5-6", "2"},   {1577, "7-8", "3"},   {1578, "9-10", "4"},
    {1579, "11-12", "5"}, {1580, "13-15", "6"}, {1581, "16OVR", "7"},
};

// One list and its answers, which live as long as the program.
struct AnswerTable {
    // Each answer puts its own address into the list, so answers must not move. A deque keeps its
    // elements in place when it grows at the end; a vector could leave dangling pointers.
    explicit AnswerTable(std::span<const AnswerRow> rows) {
        for (const AnswerRow& row : rows)
            answers.emplace_back(list, row.textId, row.code, row.value);
    }
    CSurveyAnswerList list;
    std::deque<CSurveyAnswer> answers;
};

} // namespace

CSurveyAnswer::CSurveyAnswer(CSurveyAnswerList& list, int textId, const char* code,
                             const char* value, int placement)
    : textId_(textId), code_(code), value_(value), placement_(placement) {
    list.push_back(this);
}

CString CSurveyAnswer::GetText() const {
    CString text;
    text.LoadString(textId_);
    return text;
}

const CSurveyAnswerList& PurchasePlaceAnswers() {
    static const AnswerTable table(placeRows);
    return table.list;
}

const CSurveyAnswerList& PurchaseReasonAnswers() {
    static const AnswerTable table(reasonRows);
    return table.list;
}

const CSurveyAnswerList& UserAgeAnswers() {
    static const AnswerTable table(ageRows);
    return table.list;
}

const CSurveyAnswerList& SurveyAnswersOfRow(int row) {
    switch (row) {
    case 0:
        return PurchasePlaceAnswers();
    case 1:
        return PurchaseReasonAnswers();
    // Row 2 and any other number, negative ones included, give the age list.
    default:
        return UserAgeAnswers();
    }
}

CString CSurveyQuestion::GetQueryPair() {
    // A copy, because GetCode returns a reference and UrlEscape changes its argument; escaping in
    // place would alter the stored code.
    CString code = GetCode();
    UrlEscape(code);
    return key_ + "=" + code;
}

void CSurveyQuestion::LoadSaved() {
    text_ = ReadRegistryString(ProductKey(), key_);
}

void CSurveyQuestion::Persist() {
    WriteRegistryString(ProductKey(), key_, GetText());
}
