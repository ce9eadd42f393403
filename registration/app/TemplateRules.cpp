#include "registration/app/TemplateRules.h"

#include "registration/app/RegResources.h"

#include <algorithm>
#include <map>

namespace {

using Kind = DialogControlKind;

struct Rule {
    std::vector<int> ids;
    Kind kind;
    bool orEdit = false; // the Japanese layout's prefix and suffix
};

const std::map<int, std::vector<Rule>>& rules() {
    static const std::map<int, std::vector<Rule>> table = {
        {IDD_CONTACT,
         {{{1009, 1008, 1010, 1020, 1019, 1018, 1017, 1016, 1014, 1013, 1012, 1011}, Kind::Edit},
          {{1042, 1041}, Kind::ComboBox, true},
          {{1150, 1043}, Kind::ComboBox},
          {{1164, 1045}, Kind::CheckBox},
          {{1149, 1007, 1026, 1048}, Kind::PushButton},
          {{1057, 1058, 1056, 1063, 1059, 1061, 1062, 1069, 1064, 1065, 1066, 1067, 1068, 1074,
            1075, 1076, 1095, 1096, 1142},
           Kind::Static}}},
        {IDD_SURVEY,
         {{{1097, 1152, 1143, 1203, 1112, 1080, 1081, 1098, 1033, 1144}, Kind::Static},
          {{1200, 1201, 1202}, Kind::RadioButton},
          {{1028, 1029, 1030}, Kind::ComboBox},
          {{1021, 1005, 1004}, Kind::CheckBox},
          {{1006, 1002, 1141}, Kind::PushButton}}},
        {IDD_THANK_YOU, {{{1099, 1039}, Kind::Static}, {{1157}, Kind::PushButton}}},
        {IDD_EXIT_CONFIRMATION,
         {{{1049}, Kind::Static}, {{1148}, Kind::CheckBox}, {{1158, 1159}, Kind::PushButton}}},
        {IDD_CONNECT_ERROR,
         {{{1050, 1094}, Kind::Static},
          {{1051, 1163, 1052}, Kind::RadioButton},
          {{1155, 1156}, Kind::PushButton}}},
        {IDD_PRINT_ABORT, {{{1153}, Kind::PushButton}}},
        {IDD_PHONE_FORM,
         {{{1054, 1116, 1117, 1060, 1084, 1076, 1085, 1077, 1086, 1113, 1087, 1080, 1088, 1081,
            1089, 1070, 1090, 1071, 1091, 1072, 1092, 1073, 1093, 1118, 1120, 1119, 1121},
           Kind::Static},
          {{1055}, Kind::PushButton}}},
        {IDD_PHONE_EXIT, {{{1147}, Kind::Static}, {{1082, 1083}, Kind::PushButton}}},
        {IDD_PRIVACY, {{{1111}, Kind::Static}, {{1154}, Kind::PushButton}}},
        {IDD_ABOUT, {{{IDOK}, Kind::PushButton}}},
    };
    return table;
}

} // namespace

std::vector<std::string> CheckTemplate(int id, const DialogTemplate& dialog) {
    std::vector<std::string> problems;
    auto found = rules().find(id);
    if (found == rules().end())
        return problems;
    for (const Rule& rule : found->second) {
        for (int control : rule.ids) {
            auto at = std::find_if(dialog.controls.begin(), dialog.controls.end(),
                                   [&](const DialogControl& c) { return c.id == control; });
            if (at == dialog.controls.end())
                problems.push_back("control " + std::to_string(control) + " is missing");
            else if (at->kind != rule.kind && !(rule.orEdit && at->kind == Kind::Edit))
                problems.push_back("control " + std::to_string(control) + " is of another kind");
        }
    }
    return problems;
}

std::vector<int> CheckedTemplates() {
    std::vector<int> ids;
    for (const auto& [id, rule] : rules())
        ids.push_back(id);
    return ids;
}
