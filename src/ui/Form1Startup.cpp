/*
 * Handles the window's close request by flushing pending events and ending the process; the other
 * reactions here do nothing.
 */
#include "ui/Form1.h"

namespace quillmoor {

void Form1::Form_Load() {}
void Form1::Form_QueryUnload()
{
    pumpEvents();
    pumpEvents();
    // Without an endProgram function the request returns without ending the process.
    if (m_deps.endProgram)
        m_deps.endProgram();
}
void Form1::PushButton5_Click() {}
void Form1::Option_Click() {}
void Form1::Text1_Change() {}
void Form1::Combo1_Click() {}
void Form1::ApplySkin() {}
void Form1::loadHandCursor() {}

} // namespace quillmoor
