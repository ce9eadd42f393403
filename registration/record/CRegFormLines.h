// The text of the printed registration form: the mail-in address of the
// buyer's country, then every registration field as its paper form's field
// number, a colon and the value, in the form's order. Reads the record, the
// system information, the product and the country; changes none of them.
// User-interface thread only.
#pragma once

#include "platform/mfc/CString.h"

#include <vector>

class CRegFormLines {
  public:
    virtual ~CRegFormLines() = default;
    // Replaces the lines' contents.
    void BuildLines(std::vector<CString>& lines) const;
};
