#pragma once
// The print lists' pictures live in resources/lists.qrc inside the static
// core library; each list registers them through this call before use.

void initListResources();
