// Serves the built page on localhost only: node scripts/web-serve.mjs [DIR] [PORT].
// Prints "Serving http://127.0.0.1:PORT/" once it listens (PORT 0: any free port).
import { createServer } from "node:http";
import { createReadStream, statSync } from "node:fs";
import { extname, resolve, sep } from "node:path";

const root = resolve(process.argv[2] ?? "build/web/site");
const port = Number(process.argv[3] ?? 8080);
const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",  // needed for streaming compilation
  ".data": "application/octet-stream",
  ".png": "image/png",
};

const server = createServer((request, response) => {
  let path;
  try {
    path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
  } catch {
    response.writeHead(400).end();
    return;
  }
  if (path.endsWith("/")) path += "index.html";
  const file = resolve(root, "." + path);
  // Nothing outside the page's folder, whatever the address says.
  if (file !== root && !file.startsWith(root + sep)) {
    response.writeHead(403).end();
    return;
  }
  let size;
  try {
    const stat = statSync(file);
    if (!stat.isFile()) throw new Error("not a file");
    size = stat.size;
  } catch {
    response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
    return;
  }
  response.writeHead(200, {
    "Content-Type": types[extname(file)] ?? "application/octet-stream",
    "Content-Length": size,
    "Cache-Control": "no-cache",
    // Cross-origin isolation: the page's clock then reads in microseconds, not tenths of a millisecond.
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
  });
  if (request.method === "HEAD") return response.end();
  createReadStream(file).pipe(response);
});
server.on("error", (error) => {
  console.error(`web-serve: cannot serve on 127.0.0.1:${port}: ${error.code === "EADDRINUSE" ? "the port is taken" : error.message}`);
  process.exit(1);
});
server.listen(port, "127.0.0.1", () => {
  console.log(`Serving http://127.0.0.1:${server.address().port}/`);
});
