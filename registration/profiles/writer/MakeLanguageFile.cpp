// make_language_file fra|jpn OUTPUT
// Writes a language resource file of the wizard: every string of its own
// table (translated where the language has a text), its dialogs with
// translated labels (Japanese: the contact page with free-text prefix and
// suffix) and its pictures, in the language's code page. Fails when a text
// does not fit the code page or names an id the wizard lacks.
#include "platform/dialog/Mbcs.h"
#include "platform/dialog/ResourceFile.h"
#include "platform/dialog/WinResources.h"
#include "registration/app/RegResources.h"
#include "registration/app/RegStrings.h"
#include "registration/app/TemplateRules.h"
#include "registration/profiles/writer/Translations.h"

#include <cstdio>
#include <fstream>
#include <set>

namespace {

using DialogTexts = std::map<WORD, std::map<int, std::string>>; // by dialog, then control id

// One entry holds everything that differs between the languages; build takes nothing else from the
// command line. texts is a reference, so the map it names must outlive the table, while
// dialogTexts and pageTexts are copies.
struct Language {
    const char* name;
    unsigned codePage;
    const std::map<int, std::string>& texts;
    // Both dialogs are given this same map, so an id must mean the same thing in each of them, and
    // entry 0 becomes the caption of both.
    std::map<int, std::string>
        dialogTexts;       // the connection-type and wait dialogs: by control id; 0 is the caption
    // The dialog comes first in the key because control ids repeat between dialogs: 1076 is
    // "Adresse électronique" on IDD_CONTACT but "Adresse électronique :" on IDD_PHONE_FORM.
    DialogTexts pageTexts; // the pages and small dialogs
    // Handed to AddPageTemplates, so it changes the layout that the page texts are then put into,
    // not the texts themselves.
    bool freeTextTitles;
};

// An entry takes effect only through a control of the same id in that dialog; a control with no
// entry keeps the wizard's own text. No dialog here has an entry 0, so the page captions stay as
// the wizard has them. An & marks the access key, which should stay unique among the buttons shown
// together.
const DialogTexts frenchPages = {
    {IDD_CONTACT,
     {{1057, "Titre"},
      {1058, "Prénom"},
      {1056, "Initiale"},
      {1063, "Nom"},
      {1059, "Suffixe"},
      {1061, "Fonction"},
      {1062, "Société"},
      {1069, "Boîte postale/App./Bureau"},
      {1064, "Adresse"},
      {1065, "Ville"},
      {1066, "État/Prov."},
      {1067, "Code postal"},
      {1068, "Pays"},
      {1074, "Téléphone"},
      {1075, "Poste"},
      {1076, "Adresse électronique"},
      {1164,
       "Les données ci-dessus peuvent servir au marketing comme l'explique « Votre vie privée »."},
      {1045, "Je préfère recevoir le courrier en français (résidents du Canada seulement)."},
      {1149, "Votre &vie privée..."},
      {1007, "< &Précédent"},
      {1026, "&Suivant >"},
      {1048, "&Quitter"},
      {1095, "Coordonnées"},
      {1096, "  Veuillez remplir ou vérifier les champs déjà remplis. "}}},
    {IDD_SURVEY,
     {{1097, "Informations complémentaires"},
      {1152, "  Veuillez remplir ou vérifier les champs déjà remplis. "},
      {1143, "Ces renseignements nous aident à mieux vous servir à l'avenir."},
      {1203, "Où pensez-vous utiliser ce produit ?"},
      {1200, "Maison"},
      {1201, "Bureau"},
      {1202, "Maison/Bureau"},
      {1098, "Venez nous voir !"},
      {1033, "Cochez les sites Web ci-dessous que vous voulez visiter : ils seront ajoutés au "
             "dossier Signets de votre navigateur Internet."},
      {1006, "< &Précédent"},
      {1002, "&Envoyer"},
      {1141, "&Quitter"}}},
    {IDD_THANK_YOU,
     {{1099, "Merci"},
      {1039, "Merci d'avoir pris le temps de vous enregistrer !"},
      {1157, "&Quitter"}}},
    {IDD_EXIT_CONFIRMATION,
     {{1049, "Vous allez quitter sans vous enregistrer.  Voulez-vous vraiment quitter ?"},
      {1148, "Me rappeler plus tard de m'enregistrer."},
      {1158, "&Oui"},
      {1159, "&Non"}}},
    {IDD_CONNECT_ERROR,
     {{1094, "La connexion à Internet a échoué.  Veuillez choisir l'une des options suivantes :"},
      {1051, "Me rappeler plus tard de m'enregistrer"},
      {1163, "Envoyer maintenant (vérifiez que votre connexion Internet est active)"},
      {1052, "Imprimer et s'enregistrer par courrier"},
      {1156, "Annuler"}}},
    {IDD_PRINT_ABORT,
     {{1165, "Cliquez sur Annuler pour arrêter l'impression."}, {1153, "Annuler"}}},
    {IDD_PRIVACY, {{1154, "&OK"}}},
    {IDD_ABOUT,
     {{1600, "Enregistrement du produit Zentrivo"},
      {1601, "RGX 2.0, pour le jeu de quiz Zentrivo."}}},
    {IDD_PHONE_FORM,
     {{1116, "Nom du produit :"},
      {1060, "Produit :"},
      {1076, "Adresse électronique :"},
      {1077, "Message électronique :"},
      {1113, "Principale raison de l'achat :"},
      {1080, "Secteur d'activité :"},
      {1081, "Nombre d'employés :"},
      {1070, "Système d'exploitation :"},
      {1071, "Version du système :"},
      {1072, "Lieu d'installation :"},
      {1073, "Avantages :"},
      {1118, "Numéro de client :"},
      {1119, "Version de RGX :"},
      {1055, "&Suivant >"}}},
    {IDD_PHONE_EXIT,
     {{1147, "Vous avez choisi de quitter le programme.  Si ce n'est pas déjà fait, prenez un "
             "instant pour appeler le représentant Korvath et enregistrer votre produit.  Les "
             "informations affichées seront effacées dès que vous quitterez."},
      {1082, "< &Précédent"},
      {1083, "&Suivant >"}}},
};

// The access key is a Latin letter in parentheses after the label, as is usual in Japanese Windows
// dialogs. IDD_PRIVACY has no entry, so its own texts are carried over, and they must therefore
// fit code page 932 too.
const DialogTexts japanesePages = {
    {IDD_CONTACT,
     {{1057, "敬称"},
      {1058, "名"},
      {1056, "頭文字"},
      {1063, "姓"},
      {1059, "敬称(後)"},
      {1061, "役職"},
      {1062, "会社名"},
      {1069, "私書箱/部屋番号"},
      {1064, "番地"},
      {1065, "市区町村"},
      {1066, "都道府県"},
      {1067, "郵便番号"},
      {1068, "国"},
      {1074, "電話番号"},
      {1075, "内線"},
      {1076, "電子メール アドレス"},
      {1164,
       "上記の情報は「プライバシー」に記載のとおりマーケティングに使用されることがあります。"},
      {1045, "今後のご連絡はフランス語を希望する (カナダ在住の方のみ)"},
      {1149, "プライバシー(&P)..."},
      {1007, "< 戻る(&B)"},
      {1026, "次へ(&N) >"},
      {1048, "終了(&X)"},
      {1095, "連絡先"},
      {1096, "  入力するか、入力済みの内容を確認してください。 "}}},
    {IDD_SURVEY,
     {{1097, "追加情報"},
      {1152, "  入力するか、入力済みの内容を確認してください。 "},
      {1143, "この情報は今後のサービス向上に役立てさせていただきます。"},
      {1203, "この製品をどこで使う予定ですか?"},
      {1200, "家庭"},
      {1201, "職場"},
      {1202, "家庭/職場"},
      {1098, "Web サイトへどうぞ!"},
      {1033, "下の Web サイトを選ぶと、インターネット ブラウザーのブックマーク "
             "フォルダーに追加されます。"},
      {1006, "< 戻る(&B)"},
      {1002, "送信(&S)"},
      {1141, "終了(&X)"}}},
    {IDD_THANK_YOU,
     {{1099, "ありがとうございました"},
      {1039, "ご登録いただきありがとうございました。"},
      {1157, "終了(&X)"}}},
    {IDD_EXIT_CONFIRMATION,
     {{1049, "登録せずに終了しようとしています。終了してもよろしいですか?"},
      {1148, "後で登録するよう通知する"},
      {1158, "はい(&Y)"},
      {1159, "いいえ(&N)"}}},
    {IDD_CONNECT_ERROR,
     {{1094, "インターネットに接続できませんでした。次のいずれかを選んでください:"},
      {1051, "後で登録するよう通知する"},
      {1163, "今すぐ送信する (インターネット接続を確認してください)"},
      {1052, "印刷して郵送で登録する"},
      {1156, "キャンセル"}}},
    {IDD_PRINT_ABORT, {{1165, "[キャンセル] で印刷を中止します。"}, {1153, "キャンセル"}}},
    {IDD_ABOUT, {{1600, "Zentrivo 製品登録"}, {1601, "RGX 2.0 (Zentrivo クイズ ゲーム用)"}}},
    {IDD_PHONE_FORM,
     {{1116, "製品名:"},
      {1060, "製品:"},
      {1076, "電子メール:"},
      {1077, "電子メール メッセージ:"},
      {1113, "製品を購入された主な理由:"},
      {1080, "業種:"},
      {1081, "従業員数:"},
      {1070, "OS:"},
      {1071, "OS のバージョン:"},
      {1072, "インストール先:"},
      {1073, "利点:"},
      {1118, "お客様番号:"},
      {1119, "RGX のバージョン:"},
      {1055, "次へ(&N) >"}}},
    {IDD_PHONE_EXIT,
     {{1147, "プログラムを終了しようとしています。まだお済みでない場合は、Korvath の担当者に"
             "ご連絡のうえ製品を登録してください。終了すると、表示されている情報は削除されます。"},
      {1082, "< 戻る(&B)"},
      {1083, "次へ(&N) >"}}},
};

// main picks the entry whose name equals the first argument exactly. This table must stay below
// frenchPages and japanesePages: objects of one source file are initialized in order of
// definition, and the copies made here would otherwise be taken from maps not yet built. 1252 is
// the Western European code page, 932 the Japanese one.
const Language languages[] = {
    {"fra",
     1252,
     frenchTexts,
     {{0, "Enregistrement du produit"},
      {1268, "Type de connexion"},
      {1269, "Directe"},
      {1270, "Serveur Socks"},
      {1271, "Serveur HTTP"},
      {1272, "Serveur de proxy automatique"},
      {1273, "URL du serveur :"},
      {2, "Annuler"},
      {1162, "Connexion en cours... veuillez patienter"},
      {1160, "Annuler"}},
     frenchPages,
     false},
    {"jpn",
     932,
     japaneseTexts,
     {{0, "製品登録"},
      {1268, "接続の種類"},
      {1269, "直接"},
      {1270, "Socks サーバー"},
      {1271, "HTTP サーバー"},
      {1272, "自動プロキシ サーバー"},
      {1273, "サーバーの URL:"},
      {2, "キャンセル"},
      {1162, "接続しています...お待ちください"},
      {1160, "キャンセル"}},
     japanesePages,
     true},
};

// The text in the language's code page; false when it does not fit.
bool encode(const std::string& utf8, std::string& text) {
    // Works in whatever code page was set last through Mbcs::setCodePage, so the caller has to
    // select the target first. The output is overwritten even when the answer is false.
    text = Mbcs::fromUtf8(utf8);
    // Converting back shows the loss: a character the code page lacks cannot return as itself, so
    // the two UTF-8 texts differ. "é" exists in 1252 and survives the trip there; "姓" does not and
    // gives false.
    return Mbcs::toUtf8(text) == utf8;
}

// Returns false so that a caller can report and give up in one statement. The number is printed
// last, which is why the messages end in words such as "control" or "caption of".
bool fail(const char* what, int id) {
    std::fprintf(stderr, "make_language_file: %s %d\n", what, id);
    return false;
}

// The wizard's dialog with the language's texts: the caption (0) and the
// controls, by id; the other texts are re-encoded as they stand.
bool translateDialog(const DialogTemplate& own, WORD id, const std::map<int, std::string>& texts,
                     ResourceFileContents& contents) {
    // Work on a copy, since the template passed in belongs to a resource module and must keep its
    // own texts.
    DialogTemplate dialog = own;
    // The wizard's own texts are in 1252 and must all be turned into UTF-8 before the target page
    // is selected. Read as 932, the single byte 0xE9 for "é" would be taken as the first half of a
    // two-byte character.
    Mbcs::setCodePage(1252);
    std::string caption = Mbcs::toUtf8(dialog.caption);
    std::map<int, std::string> ownTexts;
    for (const DialogControl& control : dialog.controls)
        ownTexts[control.id] = Mbcs::toUtf8(control.text);
    // From here on encode writes in the target page. build must have filled contents.codePage
    // before the first call.
    Mbcs::setCodePage(contents.codePage);
    if (auto translated = texts.find(0); translated != texts.end())
        caption = translated->second;
    if (!encode(caption, dialog.caption))
        return fail("does not fit the code page: caption of", id);
    for (DialogControl& control : dialog.controls) {
        auto text = texts.find(control.id);
        // Untranslated texts go through the same test, so one character of the wizard's own text
        // that the target page lacks also stops the build.
        if (!encode(text != texts.end() ? text->second : ownTexts[control.id], control.text))
            return fail("does not fit the code page: control", control.id);
    }
    // The check comes after the texts are replaced, so it sees the dialog as it will be written.
    // The first problem ends the loop; an empty list lets the dialog through.
    for (const std::string& problem : CheckTemplate(id, dialog))
        return fail(("dialog template: " + problem + " in dialog").c_str(), id);
    // Stored only once every text and the check have passed, so a dialog that failed is not left
    // in contents.
    contents.dialogs[id] = dialog;
    return true;
}

// The dialogs whose templates come from AddPageTemplates. IDD_CONNECTION_TYPE and IDD_WAIT are
// taken from the wizard's own resources instead and must not be listed here. An id added here
// needs a template in that layout, as build uses the lookup's result directly.
const WORD pageDialogs[] = {IDD_ABOUT,         IDD_SPLASH,      IDD_CONTACT,
                            IDD_SURVEY,        IDD_THANK_YOU,   IDD_EXIT_CONFIRMATION,
                            IDD_CONNECT_ERROR, IDD_PRINT_ABORT, IDD_PHONE_FORM,
                            IDD_PHONE_EXIT,    IDD_PRIVACY};
const WORD pictures[] = {IDB_WIZARD, IDB_HOME_BUSINESS, IDB_BANNER, IDI_WIZARD, IDB_SCHOOL};

// Fills contents in the order strings, dialogs, pictures and stops at the first failure, leaving
// it partly filled; the caller must then discard it. The code page is shared state that changes on
// the way, so the order of the steps matters.
bool build(const Language& language, ResourceFileContents& contents) {
    std::set<int> own;
    std::map<int, std::string> ownUtf8;
    // The own strings are decoded here, while 1252 is selected, and kept as UTF-8 for use after
    // the switch.
    Mbcs::setCodePage(1252);
    for (const StringTableEntry& entry : RegOwnStrings()) {
        own.insert(static_cast<int>(entry.id));
        ownUtf8[static_cast<int>(entry.id)] = Mbcs::toUtf8(entry.text);
    }
    // The encoding loop below walks the wizard's own ids, so a translation under a mistyped id
    // would just go unused; this check turns it into an error.
    for (const auto& [id, text] : language.texts) {
        if (own.count(id) == 0)
            return fail("no such string:", id);
    }
    // The page is set twice for two users: Mbcs for the strings encoded next, and
    // contents.codePage for translateDialog, which switches to 1252 and back for each dialog.
    Mbcs::setCodePage(language.codePage);
    contents.codePage = language.codePage;
    // Walking the own strings rather than the translations gives the file every id, with the
    // wizard's own text where the language has none.
    for (const auto& [id, utf8] : ownUtf8) {
        auto translated = language.texts.find(id);
        if (!encode(translated != language.texts.end() ? translated->second : utf8,
                    contents.strings[id]))
            return fail("does not fit the code page: string", id);
    }
    for (WORD id : {IDD_CONNECTION_TYPE, IDD_WAIT}) {
        if (!translateDialog(*RegOwnResources().dialog(MAKEINTRESOURCEA(id)), id,
                             language.dialogTexts, contents))
            return false;
    }
    // Must live until the loop ends, because the templates are read out of it.
    ResourceModule layout;
    AddPageTemplates(layout, language.freeTextTitles);
    for (WORD id : pageDialogs) {
        auto texts = language.pageTexts.find(id);
        // A dialog without texts, such as IDD_SPLASH, gets an empty map: nothing is translated,
        // but it is still re-encoded, checked and stored. The temporary map lasts until the call
        // returns, which is long enough for the reference parameter.
        if (!translateDialog(*layout.dialog(MAKEINTRESOURCEA(id)), id,
                             texts != language.pageTexts.end() ? texts->second
                                                               : std::map<int, std::string>{},
                             contents))
            return false;
    }
    for (WORD id : pictures) {
        HRSRC picture =
            FindResourceA(RegOwnResources().instance(), MAKEINTRESOURCEA(id), RT_BITMAP);
        const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, picture)));
        // The bytes are copied unchanged, as pictures do not depend on the code page, and contents
        // then owns them.
        contents.bitmaps[id].assign(bytes, bytes + SizeofResource(nullptr, picture));
    }
    return true;
}

} // namespace

// Exit status 2 means a wrong argument count or an unknown language, 1 that building or writing
// failed, 0 that the file was written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_language_file fra|jpn OUTPUT\n");
        return 2;
    }
    for (const Language& language : languages) {
        if (std::string(argv[1]) != language.name)
            continue;
        ResourceFileContents contents;
        // Nothing has been opened yet, so a failed build leaves an existing OUTPUT as it was.
        if (!build(language, contents))
            return 1;
        std::vector<BYTE> bytes = ResourceFile::write(contents);
        // Binary mode keeps the bytes exact; text mode on Windows would put a carriage return
        // before each byte 0x0A.
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // A failed open or write leaves the stream in a failed state, and flushing brings out
        // errors still waiting in the buffer, so this one test covers all three.
        return out.flush() ? 0 : 1;
    }
    std::fprintf(stderr, "make_language_file: no language %s\n", argv[1]);
    return 2;
}
