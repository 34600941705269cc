import assert from 'node:assert/strict';
import { test } from 'node:test';
import { redisOptions } from '../src/redisOptions.js';

test('a redis:// URL gives the connection options, commands waiting out an outage', () => {
  assert.deepEqual(redisOptions('redis://127.0.0.1:6390'), { host: '127.0.0.1', port: 6390, db: 0, maxRetriesPerRequest: null });
  assert.deepEqual(redisOptions('redis://:s%40cret@db.test:7000/3'), {
    host: 'db.test',
    port: 7000,
    password: 's@cret',
    db: 3,
    maxRetriesPerRequest: null,
  });
  assert.equal(redisOptions('redis://localhost').port, 6379);
  assert.throws(() => redisOptions('http://127.0.0.1:6390'), /not a redis:\/\/ URL/);
  assert.throws(() => redisOptions('127.0.0.1:6390'));
});
