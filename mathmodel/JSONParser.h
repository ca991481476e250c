// The reader of the JSON form of expression trees (the form JSONMaker writes):
// recordings keep their trees in it. It reads the mathematical kinds back into
// math objects without positions and checks every member it uses; text that
// is not JSON yields the symbol "Error" as the whole tree, and a node whose
// kind is unknown or whose members have the wrong type or count yields that
// symbol in its place. It never throws.
#pragma once

#include <string>
#include <vector>

#include "mathmodel/JSONValueReader.h"

class ScriptNode;

class JSONParser {
public:
    explicit JSONParser(const std::string& text) : text_(text) {}

    // The tree's root, a new math object in the current node arena; never null.
    ScriptNode* doParse();

private:
    std::string text_;
};

// Converts one parsed object; the error symbol when it is malformed.
ScriptNode* makeObjectNode(JSONObject& object);
// Converts each element, which must be an object, in order (a malformed
// element becomes the error symbol).
std::vector<ScriptNode*> makeObjectList(JSONArray& array);
