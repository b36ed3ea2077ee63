'use strict';
// A GraphQL error of a resolver, with the error type the service names.
class ApiError extends Error {
  constructor(message, type) {
    super(message);
    this.type = type;
  }
}

module.exports = { ApiError };
