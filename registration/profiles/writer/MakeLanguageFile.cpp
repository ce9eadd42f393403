// make_language_file fra|jpn OUTPUT
// Writes a language resource file of the wizard: every string of its own
// table (translated where the language has a text), dialogs 1267 and 1131
// with translated labels and the picture, in the language's code page. Fails
// when a text does not fit the code page or names an id the wizard lacks.
#include "platform/dialog/Mbcs.h"
#include "platform/dialog/ResourceFile.h"
#include "platform/dialog/WinResources.h"
#include "registration/app/RegResources.h"
#include "registration/app/RegStrings.h"
#include "registration/profiles/writer/Translations.h"

#include <cstdio>
#include <fstream>
#include <set>

namespace {

struct Language {
    const char* name;
    unsigned codePage;
    const std::map<int, std::string>& texts;
    std::map<int, std::string> dialogTexts; // by control id; 0 is the caption
};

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
      {1160, "Annuler"}}},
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
      {1160, "キャンセル"}}},
};

// The text in the language's code page; false when it does not fit.
bool encode(const std::string& utf8, std::string& text) {
    text = Mbcs::fromUtf8(utf8);
    return Mbcs::toUtf8(text) == utf8;
}

bool fail(const char* what, int id) {
    std::fprintf(stderr, "make_language_file: %s %d\n", what, id);
    return false;
}

// The wizard's dialog with the language's caption and control texts.
bool translateDialog(const Language& language, WORD id, ResourceFileContents& contents) {
    DialogTemplate dialog = *RegOwnResources().dialog(MAKEINTRESOURCEA(id));
    if (auto caption = language.dialogTexts.find(0); !encode(caption->second, dialog.caption))
        return fail("does not fit the code page: caption of", id);
    for (DialogControl& control : dialog.controls) {
        auto text = language.dialogTexts.find(control.id);
        if (text != language.dialogTexts.end() && !encode(text->second, control.text))
            return fail("does not fit the code page: control", control.id);
    }
    contents.dialogs[id] = dialog;
    return true;
}

bool build(const Language& language, ResourceFileContents& contents) {
    std::set<int> own;
    std::map<int, std::string> ownUtf8;
    Mbcs::setCodePage(1252);
    for (const StringTableEntry& entry : RegOwnStrings()) {
        own.insert(static_cast<int>(entry.id));
        ownUtf8[static_cast<int>(entry.id)] = Mbcs::toUtf8(entry.text);
    }
    for (const auto& [id, text] : language.texts) {
        if (own.count(id) == 0)
            return fail("no such string:", id);
    }
    Mbcs::setCodePage(language.codePage);
    contents.codePage = language.codePage;
    for (const auto& [id, utf8] : ownUtf8) {
        auto translated = language.texts.find(id);
        if (!encode(translated != language.texts.end() ? translated->second : utf8,
                    contents.strings[id]))
            return fail("does not fit the code page: string", id);
    }
    for (WORD id : {IDD_CONNECTION_TYPE, IDD_WAIT}) {
        if (!translateDialog(language, id, contents))
            return false;
    }
    HRSRC picture =
        FindResourceA(RegOwnResources().instance(), MAKEINTRESOURCEA(IDB_WIZARD), RT_BITMAP);
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, picture)));
    contents.bitmaps[IDB_WIZARD].assign(bytes, bytes + SizeofResource(nullptr, picture));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_language_file fra|jpn OUTPUT\n");
        return 2;
    }
    for (const Language& language : languages) {
        if (std::string(argv[1]) != language.name)
            continue;
        ResourceFileContents contents;
        if (!build(language, contents))
            return 1;
        std::vector<BYTE> bytes = ResourceFile::write(contents);
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return out.flush() ? 0 : 1;
    }
    std::fprintf(stderr, "make_language_file: no language %s\n", argv[1]);
    return 2;
}
