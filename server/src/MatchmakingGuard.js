// Wraps the engine's matchmaking calls (the HTTP routes under /matchmake) with what this server
// adds before the engine runs: the page's origin is checked, matchmaking fails at once with a
// clear error while the shared Redis cannot be reached, and no call hangs past a time limit.
import { ServerError } from '@colyseus/core';

export const MatchmakingError = Object.freeze({
  ORIGIN_REFUSED: 4403,
  UNAVAILABLE: 4503,
});

export const UNAVAILABLE_TEXT = 'matchmaking is unavailable: the shared store (Redis) cannot be reached; try again shortly';

export function guardMatchmaking(controller, { origins, redisReady, timeoutMs = 8000 }) {
  const invoke = controller.invokeMethod;
  controller.invokeMethod = async function (method, roomName, clientOptions, context) {
    if (!origins.allows(context?.headers?.origin)) {
      throw new ServerError(MatchmakingError.ORIGIN_REFUSED, 'this page\'s origin may not use the server');
    }
    if (!redisReady()) throw new ServerError(MatchmakingError.UNAVAILABLE, UNAVAILABLE_TEXT);
    let timer;
    const timeout = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new ServerError(MatchmakingError.UNAVAILABLE, `${UNAVAILABLE_TEXT} (timed out)`)), timeoutMs);
    });
    try {
      return await Promise.race([invoke.call(this, method, roomName, clientOptions, context), timeout]);
    } finally {
      clearTimeout(timer);
    }
  };
  // Only allowed pages are told they may read the answers.
  const corsHeaders = controller.getCorsHeaders;
  controller.getCorsHeaders = function (req) {
    const origin = req.headers?.origin;
    return origins.allows(origin) ? corsHeaders.call(this, req) : { 'Access-Control-Allow-Origin': 'null' };
  };
}
