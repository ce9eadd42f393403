// The one presenter of CRegException: the message id alone decides what the
// buyer sees (nothing, a warning box, a Yes/No box, or one of the exit,
// phone and connection-error sequences), and the result is the box's or the
// sequence's (0 when nothing is shown). User-interface thread only; it reads
// the exception and never deletes it.
#pragma once

#include "registration/app/CRegException.h"

int ReportRegException(CRegException* exception);

// After a register-later choice: with connect=no, the thank-you dialog (when
// thankyou=yes) and the connection-type dialog (when javaconnect=yes).
void FinishWithoutConnection();

// Writes the reminder 14 days ahead; when it cannot be written (and
// registerLater is not no), warns the buyer that no reminder will come.
void ScheduleReminderOrWarn();
