// Fetching the frame's whole configuration: the request, and the PLEASE WAIT box that follows the
// four answers as they are applied.
#pragma once

void retrieve_system_config();
