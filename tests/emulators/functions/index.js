// The callable function of the opt-in hosted test: it answers who called and
// what was sent, so that the client's request and the ID token it carried can
// be checked from the answer.
const {onCall} = require("firebase-functions/v2/https");

exports.whoami = onCall((request) => ({
  uid: request.auth ? request.auth.uid : null,
  echo: request.data === undefined ? null : request.data,
}));
