// The HTTP side of a process, in front of the engine's matchmaking routes: GET /health answers
// with the process's figures, and no request body may exceed a few KiB (matchmaking takes a small
// JSON object), so a client cannot make the process hold a large upload. Routes of the server's
// own (the boards') go first and keep their own limits.

export const MAX_BODY_BYTES = 4096;

function reply(res, status, body) {
  res.writeHead(status, { 'Content-Type': 'application/json', 'Cache-Control': 'no-store' });
  res.end(JSON.stringify(body));
}

/**
 * Puts the checks in front of every 'request' listener already on the server (the engine's).
 * Each of `routes` has handle(req, res), true when it took the request.
 */
export function frontHttp(server, health, routes = []) {
  const listeners = server.listeners('request');
  server.removeAllListeners('request');
  server.on('request', (req, res) => {
    const path = (req.url ?? '').split('?')[0];
    if (req.method === 'GET' && path === '/health') {
      const body = health();
      reply(res, body.status === 'ok' ? 200 : 503, body);
      return;
    }
    if (routes.some((route) => route.handle(req, res))) return;
    if (Number(req.headers['content-length'] ?? 0) > MAX_BODY_BYTES) {
      // Answer, then close the connection rather than read the rest of the upload.
      res.on('finish', () => req.destroy());
      res.setHeader('Connection', 'close');
      reply(res, 413, { code: 413, error: `request body over ${MAX_BODY_BYTES} bytes` });
      return;
    }
    let received = 0;
    req.on('data', (chunk) => {
      received += chunk.length;
      if (received > MAX_BODY_BYTES) req.destroy();
    });
    for (const listener of listeners) listener.call(server, req, res);
  });
  // Requests that are cut off or malformed must not leave sockets open.
  server.on('clientError', (_error, socket) => socket.destroy());
  server.requestTimeout = 10_000;
  server.headersTimeout = 10_000;
}
