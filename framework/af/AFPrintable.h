// Something that can print itself on the page of a print session.
#pragma once

class AFPrintSession;

class AFPrintable {
  public:
    virtual ~AFPrintable() = default;
    // Draws on the session's current page; true when it drew.
    virtual bool printOn(AFPrintSession& session) = 0;
};
