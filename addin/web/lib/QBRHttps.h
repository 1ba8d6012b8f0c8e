#pragma once
// One HTTPS request through libcurl, for the web-post library and the updater: HTTPS only (also
// on redirects), the server's certificate and name verified against the system's store and an
// optional extra file of trusted certificates.
#include <stdexcept>
#include <string>

struct THttpsRequest {
    std::string Url;            // must start with https://
    bool Post = false;          // else GET
    std::string Data;           // the body of a post, application/x-www-form-urlencoded
    std::string TrustedCAFile;  // PEM certificates trusted beside the system's (an absolute path); empty for none
};

struct THttpsAnswer {
    long Status = 0;
    std::string Body;
};

// Raises std::runtime_error with a message for the person when the request does not complete
// or the answer's status is not 2xx.
THttpsAnswer HttpsRequest(const THttpsRequest& request);
