// The package download's progress callback: the transfer's byte counts as a percentage from 0 to
// 90 for the view (the last tenth of the bar is left for the installer run).
#pragma once

// libcurl progress callback signature; always returns 0 (never aborts the transfer).
int DownloadProgress(void* clientp, double dltotal, double dlnow, double ultotal, double ulnow);

// The percentage for a byte count, or -1 while the total is not known.
int DownloadPercent(double total, double now);
