// Reads a collection source (YAML) into a ContentBundle: the collection
// number, the names of the files to make, and its scripts, pictures, sounds
// and fonts. Rows are lists of values: a plain number is a u16, a plain text a
// text, and a one-key map gives the type ({i16: -3}, {i32: 70000},
// {point: [x, y]}, {rect: [l, t, r, b]}, {script: name}, {picture: name},
// {sound: name}, {text: "..."}). One thread.
#pragma once

#include "tools/rescomp/ContentBundle.h"
#include "tools/rescomp/YamlSource.h"

class BundleReader {
  public:
    static ContentBundle read(const std::string& path);

    // The parts shared with the pack compiler.
    static ScriptRow readRow(const YamlSource& source, const YAML::Node& row);
    static FieldValue readValue(const YamlSource& source, const YAML::Node& value);
    static PictureEntry readPicture(const YamlSource& source, const YAML::Node& node);
    static SoundEntry readSound(const YamlSource& source, const YAML::Node& node);
    static FontEntry readFont(const YamlSource& source, const YAML::Node& node);
    static ScriptEntry readScript(const YamlSource& source, const YAML::Node& node);
    // The "files" map: the names of the files to make, each a plain file name
    // (they are written into the output folder) and no two alike.
    static void readFiles(const YamlSource& source, const YAML::Node& files, ContentBundle& bundle);
};
