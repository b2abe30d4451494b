#include "ui/Form1.h"

namespace quillmoor {

void Form1::PushButton2_Click() {}

} // namespace quillmoor
