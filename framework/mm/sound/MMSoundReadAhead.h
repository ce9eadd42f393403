// The pulse-task manager that reads streamed sounds ahead and refills the
// streamed sound channels. The framework start-up sets it once its managers
// run and clears it before stopping them; any thread may read it.
#pragma once

class AFPulseTaskManager;

AFPulseTaskManager* MMSoundReadAheadManager();
void MMSetSoundReadAheadManager(AFPulseTaskManager* manager);
