#pragma once
// The pictures of the station dialogs and the pending list (switches, count
// panel, scanning picture, paging arrows) live in the core library's
// resources, which a static library must register by a call.

void initStationResources();
